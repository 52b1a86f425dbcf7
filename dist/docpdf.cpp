// klv-docpdf: turns a Markdown document of the tree into a PDF at build time,
// so the user guide and the quick installation guide ship as documents any
// PDF reader opens, without a TeX installation or a browser engine.
//
//   klv-docpdf INPUT.md OUTPUT.pdf TITLE
//
// Pictures named in the document are found relative to its folder (SVG too,
// through Qt's image plug-in). Runs on the offscreen platform: no display.
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>
#include <cstdio>

namespace {

// Body and heading sizes for print: Qt's Markdown reader gives headings
// relative sizes, so the body size sets the whole scale.
constexpr int kBodyPointSize = 10;
constexpr int kResolution = 300;

bool writePdf(const QString& in, const QString& out, const QString& title) {
    QFile src(in);
    if (!src.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "klv-docpdf: cannot read %s: %s\n", qPrintable(in), qPrintable(src.errorString()));
        return false;
    }
    QTextDocument doc;
    doc.setBaseUrl(QUrl::fromLocalFile(QFileInfo(in).absolutePath() + '/'));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(kBodyPointSize);
    doc.setDefaultFont(font);
    doc.setMarkdown(QString::fromUtf8(src.readAll()));
    doc.setMetaInformation(QTextDocument::DocumentTitle, title);

    // A PDF left from an earlier build must not pass for this one.
    QFile::remove(out);
    QPdfWriter pdf(out);
    if (!pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                       QPageLayout::Millimeter))) {
        std::fprintf(stderr, "klv-docpdf: cannot set the page layout\n");
        return false;
    }
    pdf.setResolution(kResolution);
    pdf.setTitle(title);
    pdf.setCreator(QStringLiteral("klv-docpdf"));
    doc.print(&pdf);
    // QPdfWriter reports nothing: check that a PDF reached the disk.
    QFile result(out);
    if (!result.open(QIODevice::ReadOnly) || !result.read(5).startsWith("%PDF-")) {
        std::fprintf(stderr, "klv-docpdf: cannot write %s\n", qPrintable(out));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: klv-docpdf INPUT.md OUTPUT.pdf TITLE\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return writePdf(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]))
               ? 0
               : 1;
}
