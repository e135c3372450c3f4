// The C library's allocator as the programs set it at their start: a print's page buffers come from the
// heap and are reused page after page; what a print's thread held is given back with the preview.
#include <QMap>
#include <QPrinter>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>
#include <dlfcn.h>

#include "platform/allocator.h"
#include "platform/ui/rpttemplate.h"

#ifdef __GLIBC__
#include <malloc.h>

namespace
{
QMap<int, int> asked;
QList<int> trims; // every trim threshold asked, in turn
} // namespace

// Every setting asked of the C library passes here first (this program's own comes before the library's).
extern "C" int mallopt(int param, int value)
{
    asked[param] = value;
    if (param == M_TRIM_THRESHOLD) trims << value;
    using Real = int (*)(int, int);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "mallopt"));
    return real ? real(param, value) : 0;
}
#endif

class tst_allocator : public QObject
{
    Q_OBJECT
  private slots:
    void setUpForPages();
    void aPrintsHeapGivenBackWithThePreview();
};

void tst_allocator::setUpForPages()
{
#ifndef __GLIBC__
    QSKIP("the settings are glibc's");
#else
    constexpr int buffer = 16 << 20; // each of the two a PDF page is compressed through
    platform::setUpAllocator();
    // Taken from the heap rather than mapped apart, and both kept for the next page once a page frees them.
    QVERIFY(asked.value(M_MMAP_THRESHOLD) > buffer);
    QVERIFY(asked.value(M_TRIM_THRESHOLD) > 2 * buffer);
#endif
}

void tst_allocator::aPrintsHeapGivenBackWithThePreview()
{
#ifndef __GLIBC__
    QSKIP("the settings are glibc's");
#else
    // The heap of a print's thread holds what the print held at its largest, and its printer's engine frees
    // into it as the printer goes: it is given back, under a threshold of nothing, once the preview closes,
    // and the next print's pages find the threshold their buffers need again.
    platform::setUpAllocator();
    const int kept = trims.last();
    QTemporaryDir dir;
    {
        platform::ReportPage page;
        page.drawText(1000, 1000, QStringLiteral("第1页"));
        platform::ReportDocument doc;
        doc.addPage(page);
        platform::rpttemplate w(doc);
        w.choosePrinter = [&dir](QPrinter &printer, int) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir.filePath(QStringLiteral("a.pdf")));
            return true;
        };
        trims.clear();
        QVERIFY(w.print());
        QVERIFY(trims.isEmpty());
    }
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(trims, (QList<int>{0, kept}));
#endif
}

QTEST_MAIN(tst_allocator)
#include "tst_allocator.moc"
