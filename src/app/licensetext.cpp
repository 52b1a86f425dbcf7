/*
 * Turns the bytes of a license document into something a text box can show. RTF, recognised by its
 * header, becomes simple HTML: one margin-less paragraph per RTF paragraph, with styled spans for
 * bold, italic, underline, strike and size. Any other input is decoded as plain text by its byte
 * order mark, strict UTF-8, or the Windows-1252 table. RtfReader walks the bytes once, keeping a
 * stack of group states, and buffers document bytes in pendingBytes_ until a group boundary, a
 * format change or other text forces them to be decoded with the code page named by \ansicpg.
 */
#include "app/licensetext.h"

#include <QSet>
#include <QStringDecoder>
#include <QStringList>
#include <vector>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

// Maps each byte to exactly one character and never fails, which makes it the last resort of both
// decoders. Bytes 0x80 to 0x9F go through the table; every other byte keeps its own value as a
// code point, so 0x41 gives 'A' and 0xE9 gives U+00E9.
QString decodeCp1252(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        out += (b >= 0x80 && b < 0xA0) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return out;
}

// Bytes of a Windows code page; 1252 (and anything the toolkit cannot
// decode) by our own table.
QString decodeCodePage(const QByteArray& bytes, int codePage) {
    // A code page of 0 or below, such as \ansicpg written without a number, goes straight to the
    // table. Example: 1251 is tried as "windows-1251"; 874 to 950 are also tried as "cpN" when the
    // first name is unknown; any decoding error falls back to the table.
    if (codePage == 65001) return QString::fromUtf8(bytes);
    if (codePage != 1252 && codePage > 0) {
        QStringDecoder dec(QStringLiteral("windows-%1").arg(codePage).toLatin1().constData());
        if (!dec.isValid() && codePage >= 874 && codePage <= 950)
            dec = QStringDecoder(QStringLiteral("cp%1").arg(codePage).toLatin1().constData());
        if (dec.isValid()) {
            QString s = dec.decode(bytes);
            if (!dec.hasError()) return s;
        }
    }
    return decodeCp1252(bytes);
}

QString htmlEscape(const QString& s) { return s.toHtmlEscaped(); }

// Sizes are in half points as \fs gives them; append compares whole formats to decide whether a
// new span must open.
struct CharFormat {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int halfPoints = 0;  // 0: the box's own size
    bool operator==(const CharFormat&) const = default;
};

struct GroupState {
    CharFormat fmt;
    QString align;       // "", "center", "right", "justify"
    int ucSkip = 1;      // fallback characters after \u
    bool skip = false;   // inside a destination that is not shown
};

// Holds only a reference to the bytes, which must outlive run.
class RtfReader {
public:
    explicit RtfReader(const QByteArray& data) : d_(data) {}

    QString run() {
        std::vector<GroupState> stack;
        GroupState st;
        const qsizetype n = d_.size();
        qsizetype i = 0;
        while (i < n) {
            const char c = d_[i];
            if (c == '{') {
                // Flushing before the push gives the pending bytes the outer group's formatting.
                flushBytes(st);
                stack.push_back(st);
                ++i;
                // An ignorable destination ("{\*\name ...}") is never text.
                if (i + 1 < n && d_[i] == '\\' && d_[i + 1] == '*') {
                    // Set after the push, so the restore at the matching '}' ends the hiding.
                    st.skip = true;
                    i += 2;
                }
                continue;
            }
            if (c == '}') {
                flushBytes(st);
                fallbackLeft_ = 0;
                // A stray '}' with nothing on the stack keeps the current state.
                if (!stack.empty()) {
                    st = stack.back();
                    stack.pop_back();
                }
                ++i;
                continue;
            }
            if (c == '\\') {
                i = control(i + 1, st);
                continue;
            }
            // Raw line breaks are not text in RTF; only control words end a paragraph.
            if (c == '\r' || c == '\n') {
                ++i;
                continue;
            }
            // Plain bytes of the document (7-bit in a well-formed file).
            if (skipFallback(st)) {
                ++i;
                continue;
            }
            // Bytes are collected rather than decoded one by one, so multibyte sequences of the
            // code page decode together.
            pendingBytes_ += c;
            ++i;
        }
        flushBytes(st);
        // Writes the last paragraph, but only when it holds text.
        endParagraph(st, true);
        return html_;
    }

private:
    // Reads the control word or symbol after a backslash; returns the index
    // after it.
    qsizetype control(qsizetype i, GroupState& st) {
        const qsizetype n = d_.size();
        if (i >= n) return i;
        const char c = d_[i];
        if (!isLetter(c)) {
            // Control symbols.
            switch (c) {
                // Two hex digits name one byte of the code page, e.g. "\'e9" adds 0xE9. Three
                // characters are always skipped, even when the digits are not hex; the byte can
                // also be used up as fallback text.
                case '\'': {
                    if (i + 2 < n) {
                        bool ok = false;
                        const int v = d_.mid(i + 1, 2).toInt(&ok, 16);
                        if (ok && !skipFallback(st)) pendingBytes_ += static_cast<char>(v);
                    }
                    return i + 3;
                }
                case '\\':
                case '{':
                case '}':
                    if (!skipFallback(st)) pendingBytes_ += c;
                    return i + 1;
                case '~': text(st, QString(QChar(0x00A0))); return i + 1;
                case '_': text(st, QString(QChar(0x2011))); return i + 1;
                case '-': return i + 1;  // optional hyphen
                case '\r':
                // A backslash before a line break ends the paragraph.
                case '\n': endParagraph(st, false); return i + 1;
                case '*': return i + 1;  // outside a group start: ignore
                default: return i + 1;
            }
        }
        // Example: "\fs28 " gives word "fs" with parameter 28, and the blank after it is consumed.
        qsizetype j = i;
        while (j < n && isLetter(d_[j])) ++j;
        const QByteArray word = d_.mid(i, j - i);
        bool hasParam = false;
        int param = 0;
        if (j < n && (d_[j] == '-' || isDigit(d_[j]))) {
            const qsizetype s = j;
            if (d_[j] == '-') ++j;
            while (j < n && isDigit(d_[j])) ++j;
            param = d_.mid(s, j - s).toInt(&hasParam);
        }
        if (j < n && d_[j] == ' ') ++j;  // the delimiting blank belongs to the word
        // \binN is followed by N raw bytes, which are jumped over unread.
        if (word == "bin") return j + (hasParam && param > 0 ? param : 0);
        onWord(word, hasParam, param, st);
        return j;
    }

    void onWord(const QByteArray& w, bool hasParam, int param, GroupState& st) {
        static const QSet<QByteArray> hidden = {
            "fonttbl", "colortbl", "stylesheet", "info", "pict", "object", "header", "headerl",
            "headerr", "headerf", "footer", "footerl", "footerr", "footerf", "footnote", "listtable",
            "listoverridetable", "rsidtbl", "revtbl", "filetbl", "generator", "themedata",
            "colorschememapping", "latentstyles", "datastore", "xmlnstbl", "nonshppict", "shp",
            "fldinst", "mmathPr", "pgdsctbl", "userprops", "docvar", "template", "pntext", "pntxta",
            "pntxtb", "atnid", "annotation",
        };
        // Bytes read so far are flushed first, so only what follows in this group is hidden.
        if (hidden.contains(w)) {
            flushBytes(st);
            st.skip = true;
            return;
        }
        // A control word in the place of fallback text counts as one character.
        if (w != "u" && fallbackLeft_ > 0) {
            --fallbackLeft_;
            return;
        }
        // "\b" and "\b1" switch on; "\b0" switches off.
        const bool on = !hasParam || param != 0;
        if (w == "ansicpg") {
            codePage_ = param;
        } else if (w == "par" || w == "sect" || w == "page" || w == "row") {
            endParagraph(st, false);
        } else if (w == "line") {
            flushBytes(st);
            if (!st.skip) append(st, QStringLiteral("<br/>"), true);
        } else if (w == "tab") {
            text(st, QStringLiteral("\t"));
        } else if (w == "cell") {
            text(st, QStringLiteral("  "));
        } else if (w == "b") {
            flushBytes(st);
            st.fmt.bold = on;
        } else if (w == "i") {
            flushBytes(st);
            st.fmt.italic = on;
        } else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw") {
            flushBytes(st);
            st.fmt.underline = on;
        } else if (w == "ulnone") {
            flushBytes(st);
            st.fmt.underline = false;
        } else if (w == "strike") {
            flushBytes(st);
            st.fmt.strike = on;
        } else if (w == "fs") {
            flushBytes(st);
            // \fs without a number means 24 half points, 12 pt.
            st.fmt.halfPoints = hasParam ? param : 24;
        } else if (w == "plain") {
            flushBytes(st);
            st.fmt = CharFormat();
        } else if (w == "pard") {
            flushBytes(st);
            st.align.clear();
        } else if (w == "ql") {
            st.align.clear();
        } else if (w == "qc") {
            st.align = QStringLiteral("center");
        } else if (w == "qr") {
            st.align = QStringLiteral("right");
        } else if (w == "qj") {
            st.align = QStringLiteral("justify");
        } else if (w == "uc") {
            st.ucSkip = hasParam ? std::max(0, param) : 1;
        } else if (w == "u") {
            flushBytes(st);
            int code = param;
            // Code units above 32767 are written as negative numbers: -3913 + 65536 gives 61623.
            if (code < 0) code += 65536;
            // Code 0 adds nothing, but the fallback characters are still skipped.
            if (!st.skip && code > 0) {
                pendingUtf16_ += QChar(static_cast<char16_t>(code));
                flushUtf16(st);
            }
            fallbackLeft_ = st.ucSkip;
        } else if (w == "emdash") {
            text(st, QString(QChar(0x2014)));
        } else if (w == "endash") {
            text(st, QString(QChar(0x2013)));
        } else if (w == "bullet") {
            text(st, QString(QChar(0x2022)));
        } else if (w == "lquote") {
            text(st, QString(QChar(0x2018)));
        } else if (w == "rquote") {
            text(st, QString(QChar(0x2019)));
        } else if (w == "ldblquote") {
            text(st, QString(QChar(0x201C)));
        } else if (w == "rdblquote") {
            text(st, QString(QChar(0x201D)));
        } else if (w == "emspace" || w == "enspace" || w == "qmspace") {
            text(st, QStringLiteral(" "));
        }
        // Everything else (fonts, colours, spacing, document settings) does
        // not change what the reader reads.
    }

    // Consumes one fallback character after \u; true when it was one.
    bool skipFallback(const GroupState&) {
        if (fallbackLeft_ <= 0) return false;
        --fallbackLeft_;
        return true;
    }

    void flushUtf16(GroupState& st) {
        if (pendingUtf16_.isEmpty()) return;
        // Keep a lone high surrogate until its partner arrives.
        if (pendingUtf16_.back().isHighSurrogate()) return;
        const QString s = pendingUtf16_;
        pendingUtf16_.clear();
        text(st, s);
    }

    void flushBytes(GroupState& st) {
        if (pendingBytes_.isEmpty()) return;
        const QByteArray b = pendingBytes_;
        pendingBytes_.clear();
        // Decoded with the code page current at flush time; inside a hidden group the bytes are
        // dropped.
        if (!st.skip) text(st, decodeCodePage(b, codePage_));
    }

    void text(GroupState& st, const QString& s) {
        if (st.skip || s.isEmpty()) return;
        flushBytes(st);  // bytes read before this text come first
        QString escaped = htmlEscape(s);
        escaped.replace('\t', QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;"));
        // Runs of blanks stay as typed.
        escaped.replace(QStringLiteral("  "), QStringLiteral("&nbsp; "));
        append(st, escaped, false);
    }

    void append(const GroupState& st, const QString& html, bool isBreak) {
        // The first output of a paragraph fixes its alignment, even if \qc etc. change later in
        // it.
        if (!inParagraph_) {
            paragraphAlign_ = st.align;
            inParagraph_ = true;
        }
        // A line break never opens a span; text opens a new one only when its format differs from
        // the open span.
        if (!isBreak && (!spanOpen_ || !(spanFmt_ == st.fmt))) {
            closeSpan();
            openSpan(st.fmt);
        }
        paragraph_ += html;
        hasText_ = true;
    }

    void openSpan(const CharFormat& f) {
        QStringList style;
        if (f.bold) style << QStringLiteral("font-weight:bold");
        if (f.italic) style << QStringLiteral("font-style:italic");
        QStringList deco;
        if (f.underline) deco << QStringLiteral("underline");
        if (f.strike) deco << QStringLiteral("line-through");
        if (!deco.isEmpty()) style << QStringLiteral("text-decoration:") + deco.join(' ');
        // Example: bold at \fs28 gives style "font-weight:bold;font-size:14pt"; with no format set
        // the span has an empty style.
        if (f.halfPoints > 0) style << QStringLiteral("font-size:%1pt").arg(f.halfPoints / 2.0);
        paragraph_ += QStringLiteral("<span style=\"%1\">").arg(style.join(';'));
        spanOpen_ = true;
        spanFmt_ = f;
    }

    void closeSpan() {
        if (spanOpen_) paragraph_ += QStringLiteral("</span>");
        spanOpen_ = false;
    }

    void endParagraph(GroupState& st, bool atEnd) {
        flushBytes(st);
        // Paragraph marks inside hidden groups are ignored; only the final call passes through
        // regardless.
        if (st.skip && !atEnd) return;
        if (atEnd && !hasText_) return;  // no trailing empty paragraph
        closeSpan();
        const QString align = inParagraph_ ? paragraphAlign_ : st.align;
        html_ += QStringLiteral("<p style=\"margin:0\"%1>%2</p>")
                     .arg(align.isEmpty() ? QString() : QStringLiteral(" align=\"%1\"").arg(align),
                          paragraph_.isEmpty() ? QStringLiteral("&nbsp;") : paragraph_);
        paragraph_.clear();
        inParagraph_ = false;
        hasText_ = false;
    }

    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    const QByteArray& d_;
    // Stays 1252 until \ansicpg names another code page.
    int codePage_ = 1252;
    // One counter for the whole reader; '}' resets it.
    int fallbackLeft_ = 0;
    QByteArray pendingBytes_;
    QString pendingUtf16_;
    QString html_;
    QString paragraph_;
    QString paragraphAlign_;
    bool inParagraph_ = false;
    bool hasText_ = false;
    bool spanOpen_ = false;
    CharFormat spanFmt_;
};

}  // namespace

bool IsRtf(const QByteArray& bytes) {
    // Only the first 64 bytes are checked; a UTF-8 byte order mark and leading white space are
    // allowed before "{\rtf".
    QByteArray head = bytes.left(64);
    if (head.startsWith("\xEF\xBB\xBF")) head = head.mid(3);
    return head.trimmed().startsWith("{\\rtf");
}

QString DecodePlainText(const QByteArray& bytes) {
    // Order: UTF-8 mark, UTF-16 little- or big-endian mark, then strict UTF-8, and, on any UTF-8
    // error, the Windows-1252 table.
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder dec(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return dec.decode(bytes.mid(2));
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString s = utf8.decode(bytes);
    if (!utf8.hasError()) return s;
    return decodeCp1252(bytes);
}

QString RtfToHtml(const QByteArray& rtf) { return RtfReader(rtf).run(); }

QString LicenseDocument(const QByteArray& bytes, bool* isHtml) {
    const bool rtf = IsRtf(bytes);
    // isHtml may be null; when given, it is true only for RTF input.
    if (isHtml) *isHtml = rtf;
    if (!rtf) return DecodePlainText(bytes);
    QByteArray body = bytes;
    // The byte order mark IsRtf allowed is removed before parsing.
    if (body.startsWith("\xEF\xBB\xBF")) body = body.mid(3);
    return RtfToHtml(body);
}
