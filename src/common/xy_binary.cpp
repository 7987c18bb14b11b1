/*
 * Keeps a curve as one byte block of (x, y) records, two little-endian doubles apiece, and hands
 * that block in and out as raw bytes. m_length counts the used bytes; the block may be longer, the
 * rest being room for Append. A null block is not the same as an empty one: appends to it fail
 * until, say, SetBytes or SetAllocSizes supplies a block. Find is a binary search beneath
 * UpdateAtX, Insert, RemoveX and ShiftRange, so x must ascend before they are called. Append and
 * SetBytes do not check the order; EnsureOrder can turn a descending curve round.
 */
#include "common/xy_binary.h"

#include "common/large_block_allocator.h"
#include "common/number_text.h"

#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

constexpr qsizetype kLargeBlock = qsizetype(4) << 20;

// Goes through memcpy because the bytes need not be aligned for a double.
double LoadLe(const char* at) {
    std::uint64_t bits;
    std::memcpy(&bits, at, sizeof bits);
    return std::bit_cast<double>(qFromLittleEndian(bits));
}

void StoreLe(char* at, double value) {
    const std::uint64_t bits = qToLittleEndian(std::bit_cast<std::uint64_t>(value));
    std::memcpy(at, &bits, sizeof bits);
}

} // namespace

// The block is non-null from the start, since Append and AppendRecords refuse a null one.
CXYBinary::CXYBinary() : m_block(kRecordSize, '\0') {}

CXYBinary::CXYBinary(const CXYBinary& other) { *this = other; }

CXYBinary& CXYBinary::operator=(const CXYBinary& other) {
    if (this == &other)
        return *this;
    Free();
    m_initialSize = other.m_initialSize;
    m_growSize = other.m_growSize;
    m_length = other.m_length;
    if (other.m_block.isNull())
        return *this;
    // A block of exactly the byte length: the copy owns its bytes.
    m_block = QByteArray(other.m_block.constData(), static_cast<qsizetype>(m_length));
    return *this;
}

CXYBinary::CXYBinary(CXYBinary&& other) noexcept { *this = std::move(other); }

CXYBinary& CXYBinary::operator=(CXYBinary&& other) noexcept {
    if (this == &other)
        return *this;
    m_initialSize = other.m_initialSize;
    m_growSize = other.m_growSize;
    m_length = other.m_length;
    m_block = std::move(other.m_block);
    // Leaves the source with a null block and length 0, so its count and its bytes agree.
    other.Free();
    return *this;
}

CXYBinary::~CXYBinary() = default;

void CXYBinary::Free() {
    m_block = QByteArray();
    m_length = 0;
}

// Sizes of zero or less keep the current setting. A freed curve gets a block again here and can
// then be appended to.
void CXYBinary::SetAllocSizes(int initialSize, int growSize) {
    if (initialSize > 0)
        m_initialSize = initialSize;
    if (growSize > 0)
        m_growSize = growSize;
    if (m_block.isNull()) {
        m_length = 0;
        m_block = QByteArray(kRecordSize, '\0');
    }
}

// An index out of range gives 0.0, which a caller cannot tell from a stored zero.
double CXYBinary::ReadDouble(int index, int offset) const {
    if (index < 0 || index >= GetCount())
        return 0.0;
    return LoadLe(m_block.constData() + static_cast<qsizetype>(index) * kRecordSize + offset);
}

double CXYBinary::GetX(int index) const { return ReadDouble(index, 0); }
double CXYBinary::GetY(int index) const { return ReadDouble(index, 8); }

void CXYBinary::PutRecord(char* at, double x, double y) {
    StoreLe(at, x);
    StoreLe(at + 8, y);
}

// Takes the total number of records, not the number to add. Only capacity grows; size and m_length
// stay, so the caller still has to resize.
void CXYBinary::ReserveRecords(qsizetype count) {
    const qsizetype bytes = count * kRecordSize;
    if (m_block.isNull() || bytes <= m_block.capacity())
        return;
    const qsizetype used = m_block.size();
    m_block.reserve(bytes);
    if (bytes >= kLargeBlock)
        kv::AdviseHugePages(m_block.data() + used, std::size_t(m_block.capacity() - used));
}

bool CXYBinary::Append(double x, double y) {
    if (m_block.isNull())
        return false;
    if (m_block.size() < static_cast<qsizetype>(m_length) + kRecordSize) {
        // Grows by the grow size; QByteArray keeps spare capacity, so loading
        // a long curve sample by sample stays linear.
        const qsizetype old = m_block.size();
        // At least one record is added, however small the grow size, so the write below fits.
        const qsizetype want = old + std::max(m_growSize, kRecordSize);
        if (want > m_block.capacity() && want >= kLargeBlock) {
            // A long curve: room for twice as much, on huge pages, so that
            // filling it costs few page faults.
            m_block.reserve(std::max(want, 2 * m_block.capacity()));
            kv::AdviseHugePages(m_block.data() + old, std::size_t(m_block.capacity() - old));
        }
        m_block.resize(want);
        // resize leaves the new bytes uninitialised; the spare room is kept zeroed.
        std::memset(m_block.data() + old, 0, static_cast<size_t>(m_block.size() - old));
    }
    // Rounds down to a whole record, so an incomplete one left by SetBytes is overwritten. With
    // 16-byte records, a length of 40 writes at 32 and becomes 48.
    const qsizetype at = static_cast<qsizetype>(m_length / kRecordSize) * kRecordSize;
    PutRecord(m_block.data() + at, x, y);
    m_length = static_cast<unsigned>(at + kRecordSize);
    return true;
}

bool CXYBinary::AppendRecords(const double* xs, const double* ys, qsizetype n) {
    if (m_block.isNull())
        return false;
    if (n <= 0)
        return true;
    const qsizetype at = static_cast<qsizetype>(m_length / kRecordSize) * kRecordSize;
    const qsizetype want = at + n * kRecordSize;
    // The new bytes need no zeroing here, as the loop below fills them up to `want`.
    if (m_block.size() < want) {
        ReserveRecords(want / kRecordSize);
        m_block.resize(want);
    }
    char* d = m_block.data() + at;
    for (qsizetype i = 0; i < n; ++i, d += kRecordSize)
        PutRecord(d, xs[i], ys[i]);
    m_length = static_cast<unsigned>(want);
    return true;
}

// Writes x as well as y: the match is by DoubleEqual, so the stored x may differ slightly from the
// one given.
bool CXYBinary::UpdateAtX(double x, double y) {
    const int i = FindX(x, "=");
    if (i < 0)
        return false;
    PutRecord(m_block.data() + static_cast<qsizetype>(i) * kRecordSize, x, y);
    return true;
}

// Keeps x ascending and adds no second sample at an x already there. With x of 1, 2, 4, inserting
// 3 finds last = 1, so two records go before it and one after. The whole block is copied for each
// new sample, so Append suits bulk loading better.
bool CXYBinary::Insert(double x, double y) {
    if (UpdateAtX(x, y))
        return true;
    const int last = FindX(x, "<="); // the last sample below x, or -1
    const qsizetype n = GetCount();
    const qsizetype head = static_cast<qsizetype>(last + 1) * kRecordSize;
    const qsizetype used = n * kRecordSize;
    QByteArray block(used + kRecordSize, Qt::Uninitialized);
    if (head > 0)
        std::memcpy(block.data(), m_block.constData(), static_cast<size_t>(head));
    PutRecord(block.data() + head, x, y);
    if (used > head)
        std::memcpy(block.data() + head + kRecordSize, m_block.constData() + head,
                    static_cast<size_t>(used - head));
    m_block = block;
    m_length = static_cast<unsigned>(block.size());
    return true;
}

bool CXYBinary::RemoveX(double x) {
    if (m_block.isNull() || GetCount() == 0 || FindX(x, "=") < 0)
        return false;
    // Several samples may match x. The search is repeated after each removal because the later
    // indexes have moved down by one.
    for (int i = FindX(x, "="); i >= 0; i = FindX(x, "=")) {
        const qsizetype used = static_cast<qsizetype>(GetCount()) * kRecordSize;
        const qsizetype at = static_cast<qsizetype>(i) * kRecordSize;
        QByteArray block(used - kRecordSize, Qt::Uninitialized);
        std::memcpy(block.data(), m_block.constData(), static_cast<size_t>(at));
        std::memcpy(block.data() + at, m_block.constData() + at + kRecordSize,
                    static_cast<size_t>(used - at - kRecordSize));
        m_block = block;
        m_length = static_cast<unsigned>(block.size());
    }
    return true;
}

// Returns the index of the nearest sample standing in `relation` to the value, or -1 if there is
// none. Over 10, 20, 30 the value 25 gives 1 for "<=", 2 for ">=" and -1 for "=". Among equal
// samples an "=" match may be any of them.
int CXYBinary::Find(double value, const char* relation, bool onX) const {
    const int n = GetCount();
    if (n < 1 || !relation)
        return -1;
    const bool hasEq = std::strchr(relation, '=') != nullptr;
    const bool hasLt = std::strchr(relation, '<') != nullptr;
    const bool hasGt = std::strchr(relation, '>') != nullptr;
    int lo = 0;
    int hi = n - 1;
    int mid = 0;
    double c = 0;
    while (lo <= hi) {
        mid = lo + (hi - lo) / 2;
        c = onX ? GetX(mid) : GetY(mid);
        if (DoubleEqual(value, c)) {
            if (hasEq)
                return mid;
            // At the first sample this gives -1, which also means that nothing lies below.
            if (std::strcmp(relation, "<") == 0)
                return mid - 1;
            if (std::strcmp(relation, ">") == 0)
                return mid + 1 < n ? mid + 1 : -1;
            return -1;
        }
        if (value > c)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    // Without a match, the last sample probed borders the gap: if it is above the value it is the
    // first one above, otherwise the last one below.
    if (value < c) {
        if (hasGt)
            return mid;
        if (hasLt)
            return mid - 1;
        return -1;
    }
    if (hasLt)
        return mid;
    if (hasGt)
        return mid + 1 < n ? mid + 1 : -1;
    return -1;
}

// Equal neighbours pass, and so does a curve of fewer than two samples.
bool CXYBinary::IsMonotonic(bool ascending) const {
    const int n = GetCount();
    for (int i = 0; i + 1 < n; ++i) {
        const double a = GetX(i);
        const double b = GetX(i + 1);
        if (ascending ? a > b : a < b)
            return false;
    }
    return true;
}

// Gives 1 for strictly rising x, -1 for strictly falling and 0 otherwise; equal neighbours rule
// out both. Fewer than two samples give 1.
int CXYBinary::StrictOrder() const {
    const int n = GetCount();
    const char* d = m_block.constData();
    bool up = true, down = true;
    for (int i = 1; i < n && (up || down); ++i) {
        const double a = LoadLe(d + static_cast<qsizetype>(i - 1) * kRecordSize);
        const double b = LoadLe(d + static_cast<qsizetype>(i) * kRecordSize);
        up = up && a < b;
        down = down && a > b;
    }
    return up ? 1 : down ? -1 : 0;
}

// Judges the direction by the first two samples alone and reverses the whole block. It does not
// sort, so the samples must already run one way.
void CXYBinary::EnsureOrder(bool ascending) {
    const int n = GetCount();
    if (n < 2)
        return;
    const double x0 = GetX(0);
    const double x1 = GetX(1);
    if (ascending ? x1 > x0 : x0 > x1)
        return;
    char* d = m_block.data();
    char tmp[kRecordSize];
    for (int i = 0, j = n - 1; i < j; ++i, --j) {
        std::memcpy(tmp, d + static_cast<qsizetype>(i) * kRecordSize, kRecordSize);
        std::memcpy(d + static_cast<qsizetype>(i) * kRecordSize,
                    d + static_cast<qsizetype>(j) * kRecordSize, kRecordSize);
        std::memcpy(d + static_cast<qsizetype>(j) * kRecordSize, tmp, kRecordSize);
    }
}

void CXYBinary::FitBlock() {
    if (!m_block.isNull() && m_block.size() > static_cast<qsizetype>(m_length))
        m_block.resize(static_cast<qsizetype>(m_length));
}

// Moves the samples from top to base by newTop - top; samples they land on are dropped. With x of
// 0, 10, 20, 30, 40, moving 10 to 20 to a new top of 25 gives 0, 25, 35, 40: the 30 lay within the
// new stretch.
bool CXYBinary::ShiftRange(double top, double base, double newTop) {
    const int n = GetCount();
    if (n < 1)
        return false;
    // A base above the top means down to the last sample.
    if (top > base) {
        base = GetX(n - 1);
        if (top > base)
            return false;
    }
    const int iTop = FindX(top, ">=");
    const int iBase = FindX(base, "<=");
    if (iTop < 0 || iBase < 0)
        return false;
    const double shift = newTop - top;
    // The stretch is bounded by real samples, which may lie inside the top and base asked for.
    const double xTop = GetX(iTop);
    const double xBase = GetX(iBase);
    const double newXTop = xTop + shift;
    const double newXBase = xBase + shift;

    QByteArray out;
    out.reserve(static_cast<qsizetype>(m_length));
    // A -1 from FindX, or an end before the start, means an empty run. The runs below are appended
    // in order of their new x, which keeps the result ascending.
    auto copyRun = [&](int from, int to, double dx) {
        if (from < 0 || to < 0 || to < from)
            return;
        for (int i = from; i <= to; ++i) {
            char rec[kRecordSize];
            PutRecord(rec, GetX(i) + dx, GetY(i));
            out.append(rec, kRecordSize);
        }
    };
    copyRun(0, FindX(std::min(newXTop, xTop), "<"), 0);
    if (newXTop > xBase) // the stretch moves down past its old base
        copyRun(FindX(xBase, ">"), FindX(newXTop, "<"), 0);
    copyRun(FindX(xTop, ">="), FindX(xBase, "<="), shift);
    if (xTop > newXBase) // the stretch moves up past its old top
        copyRun(FindX(newXBase, ">"), FindX(xTop, "<"), 0);
    // The tail starts below both the old and the new base, so neither the moved samples nor those
    // they cover are copied again.
    const int tail = FindX(std::max(newXBase, xBase), ">");
    if (tail >= 0)
        copyRun(tail, n - 1, 0);

    m_length = static_cast<unsigned>(out.size());
    // Pads with zeros to the former block size; m_length already excludes the padding.
    if (out.size() < m_block.size())
        out.append(QByteArray(m_block.size() - out.size(), '\0'));
    m_block = out;
    return true;
}

// Rebuilds the curve through Insert, so the result ascends whatever the order before, and of
// samples with equal x the last one wins.
bool CXYBinary::RemoveOutOfRange(int) {
    constexpr double kLimit = 999999999.0;
    CXYBinary kept;
    const int n = GetCount();
    for (int i = 0; i < n; ++i) {
        const double x = GetX(i);
        const double y = GetY(i);
        // The limits themselves are dropped, and so is NaN, which fails every comparison.
        if (x > -kLimit && x < kLimit && y > -kLimit && y < kLimit)
            kept.Insert(x, y);
    }
    *this = kept;
    return true;
}

QByteArray CXYBinary::GetBytes() const {
    if (m_block.isNull())
        return {};
    // left() shares the block when it holds nothing beyond the used bytes.
    return m_block.left(static_cast<qsizetype>(std::min<qsizetype>(m_length, m_block.size())));
}

void CXYBinary::SetBytes(const QByteArray& bytes) {
    if (bytes.isNull()) {
        Free();
        return;
    }
    // The bytes are shared, not copied; a later write through data() detaches first, so the
    // caller's array keeps its contents.
    m_block = bytes;
    m_length = static_cast<unsigned>(bytes.size());
}
