#pragma once
// The samples of one curve (and other depth-indexed series): one block of
// 16-byte records, each a little-endian double x (the depth) and a
// little-endian double y (the value), sorted by x, with no header. The block is
// exchanged whole with a long-binary column.
#include <QByteArray>

class CXYBinary {
public:
    static constexpr int kRecordSize = 16;

    // An empty array with a zero-filled 16-byte block.
    CXYBinary();
    CXYBinary(const CXYBinary& other);
    CXYBinary& operator=(const CXYBinary& other);
    // Moving hands the block over; the source is left as after Free().
    CXYBinary(CXYBinary&& other) noexcept;
    CXYBinary& operator=(CXYBinary&& other) noexcept;
    ~CXYBinary();

    // Drops the block: no block, byte length 0.
    void Free();
    // A value above 0 replaces the size; without a block, a fresh 16-byte one.
    void SetAllocSizes(int initialSize, int growSize);

    int GetCount() const { return static_cast<int>(m_length / kRecordSize); }
    double GetX(int index) const;
    double GetY(int index) const;

    // Makes room for `count` records at once (a long curve loaded sample by
    // sample then grows without copying); nothing without a block.
    void ReserveRecords(qsizetype count);
    // Adds at the end without an order check; false when there is no block.
    bool Append(double x, double y);
    // Appends n records of xs[i], ys[i] at once.
    bool AppendRecords(const double* xs, const double* ys, qsizetype n);
    // Overwrites the sample equal to x (within the tolerance); false when none.
    bool UpdateAtX(double x, double y);
    // Keeps x ascending; an x equal to a stored one overwrites that sample.
    bool Insert(double x, double y);
    // Removes every sample equal to x; false when there is none.
    bool RemoveX(double x);

    // Binary search; relation "=", "<", "<=", ">" or ">=". -1 when no sample.
    int Find(double value, const char* relation, bool onX) const;
    int FindX(double value, const char* relation) const { return Find(value, relation, true); }
    int FindY(double value, const char* relation) const { return Find(value, relation, false); }

    bool IsMonotonic(bool ascending) const;
    // 1 when every X is greater than the one before, -1 when every X is
    // smaller, else 0 (fewer than two records: 1).
    int StrictOrder() const;
    // Reverses the array when its first two samples run the wrong way.
    void EnsureOrder(bool ascending);
    // Drops the spare bytes beyond the byte length, so that GetBytes shares
    // the block instead of copying it.
    void FitBlock();
    // Moves the samples from top to base so that the first lands at its x +
    // (newTop - top); samples where the stretch lands are dropped.
    bool ShiftRange(double top, double base, double newTop);
    // Keeps samples with x and y strictly inside +-999999999, sorted.
    bool RemoveOutOfRange(int unused);

    // The stored form: exactly count x 16 bytes (the used part of the block).
    QByteArray GetBytes() const;
    // Takes a stored block as it is (byte length = its size); a null array
    // leaves no block.
    void SetBytes(const QByteArray& bytes);
    bool HasBlock() const { return !m_block.isNull(); }
    unsigned GetLength() const { return m_length; }
    int GetBlockSize() const { return static_cast<int>(m_block.size()); }

private:
    double ReadDouble(int index, int offset) const;
    static void PutRecord(char* at, double x, double y);

    QByteArray m_block;    // the memory block; may be larger than the byte length
    unsigned m_length = 0; // bytes in use
    int m_initialSize = 4096;
    int m_growSize = 4096;
};
