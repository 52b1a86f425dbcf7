#pragma once
// Reading a licence text file as the user should see it: plain text in
// whatever encoding the disc carries it, or a rich-text (RTF) document
// turned into HTML for a rich-text box.

#include <QByteArray>
#include <QString>

// True when the bytes are an RTF document ("{\rtf" after optional blanks).
bool IsRtf(const QByteArray& bytes);

// Plain text: a byte-order mark decides (UTF-8, UTF-16 LE/BE); otherwise
// valid UTF-8 is taken as such, anything else as Windows-1252.
QString DecodePlainText(const QByteArray& bytes);

// A small RTF reader: groups, control words and symbols, \par/\line/\tab,
// \'hh in the document's code page, \u with its fallback characters, bold,
// italic, underline, strike-through, font size and paragraph alignment;
// font, colour and style tables, pictures, objects and other metadata are
// left out. Returns an HTML fragment of paragraphs.
QString RtfToHtml(const QByteArray& rtf);

// The licence file as a rich-text box shows it: HTML for RTF, else the
// decoded plain text. isHtml tells which.
QString LicenseDocument(const QByteArray& bytes, bool* isHtml);
