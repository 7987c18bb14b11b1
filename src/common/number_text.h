#pragma once
// A number kept with its text, the value type of every numeric column: the
// text is the master copy (bound to the column, shown, archived), the value is
// parsed from it. An empty text is null. Parsing and formatting always use "."
// as the decimal point, whatever the process locale.
#include <QString>

#include <cstdint>

class CNumberText {
public:
    CNumberText();
    CNumberText(double value, int decimals, double auxValue = 0.0);
    explicit CNumberText(const QString& text);
    CNumberText(const QString& text, int length);
    CNumberText(const CNumberText&) = default;
    CNumberText& operator=(const CNumberText&) = default;
    ~CNumberText() = default;

    // Stores the value rounded to the current decimals (text and value agree).
    void SetValue(double value);
    // Stores the text without its commas (typed thousands separators) and parses it.
    void SetText(const QString& text);
    // Writes the value into the text with the current decimals, then parses it back.
    void Format();
    // Reads the number at the start of the text like "%lf"; keeps the value when
    // the text holds no number.
    void Parse();
    // Normalises a fetched text: ".5" -> "0.5", "12.500" -> "12.5", "3.000" -> "3";
    // a text in exponent form is left as it is.
    void TrimZeros();
    // The value, or `def` when the text is empty (null).
    double GetValue(double def) const { return m_strText.isEmpty() ? def : m_dValue; }
    void SetDecimals(int count);

    bool IsNull() const { return m_strText.isEmpty(); }
    const QString& GetText() const { return m_strText; }

    QString m_strText;       // empty means null
    double m_dValue = 0.0;   // meaningful only while the text is not empty
    int m_nDecimals = 0;
    double m_dAuxValue = 0.0;
    QString m_strFormat;     // "%0.<decimals>lf"
    std::int64_t m_nScale = 1; // 10^decimals, held at 10^18 from 18 decimals on
};

// Reads a double the way "%lf" does in the C locale: leading white space
// skipped, reading stops at the first character that cannot continue the
// number. Returns false (and leaves `value`) when no number can be read.
bool ParseDoubleText(const QString& text, double& value);

// Fixed-point text with `decimals` decimals (0 when negative), "." as point, no grouping.
QString FormatFixed(double value, int decimals);
// The value as FormatFixed writes it, read back (rounded to what is stored);
// `text`, when given, receives the text.
double RoundedFixed(double value, int decimals, QString* text = nullptr);

// Tolerant comparisons: equal means |a - b| < 5e-11; a NaN is never equal.
constexpr double kDoubleTolerance = 5e-11;
bool DoubleEqual(double a, double b);
bool DoubleNotEqual(double a, double b);
bool DoubleGreater(double a, double b);
bool DoubleGreaterEqual(double a, double b);
bool DoubleLess(double a, double b);
bool DoubleLessEqual(double a, double b);
