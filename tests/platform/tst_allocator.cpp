// The C library's allocator as the programs set it at their start: a print's page buffers come from the
// heap and are reused page after page; what a print's thread held is given back with the preview. What the
// allocator gives back otherwise is told by tst_givenback, built without the sanitizers.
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
    // Taken from the heap rather than mapped apart.
    QVERIFY(asked.value(M_MMAP_THRESHOLD) > buffer);
#endif
}

void tst_allocator::aPrintsHeapGivenBackWithThePreview()
{
#ifndef __GLIBC__
    QSKIP("the settings are glibc's");
#else
    // While a print draws, a heap keeps the two buffers a page frees for the next page. The heap of a print's
    // thread holds what the print held at its largest, and its printer's engine frees into it as the printer
    // goes: it is given back, under a threshold of nothing, once the preview closes, and every heap's top
    // then goes back past the threshold set at the start again.
    constexpr int buffer = 16 << 20;
    platform::setUpAllocator();
    const int atRest = trims.last();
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
        QCOMPARE(trims.size(), 1);
        QVERIFY(trims.first() > 2 * buffer);
    }
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(trims.mid(1), (QList<int>{0, atRest}));
#endif
}

QTEST_MAIN(tst_allocator)
#include "tst_allocator.moc"
