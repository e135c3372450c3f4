// pdftext: the text layer of a PDF that Qt's printer wrote, made the text that was drawn. Qt's writer gives
// each glyph of a font the lowest code point the font maps to it: an ideograph that shares its glyph with a
// radical look-alike (大 and ⼤, 文 and ⽂ in the Noto CJK faces) is read back as the radical, and a glyph
// the text's shaping put in place of the font's own (Noto's digits in a Latin run, "A101") as nothing at
// all. The glyphs a print draws are noted as they are first drawn, each with the text it stands for; the
// font's map in the PDF is then written from these notes.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QRawFont>
#include <QString>
#include <map>

class QGlyphRun;
class QTextLayout;
class QTextLine;

namespace platform
{

// The glyphs of a print, face by face in the order they were first drawn, each with the text it stands for:
// the order in which Qt's writer numbers a face's glyphs in the PDF (its CIDs).
class DrawnGlyphs
{
  public:
    // The glyphs of layout's lines, as a painter draws them now.
    void note(const QTextLayout &layout);
    // A text was drawn that was not noted (the painter laid it out itself): the notes cannot say which
    // glyph a number stands for, and no map is written from them.
    void missed() { m_missed = true; }
    bool complete() const { return !m_missed; }

    // A face: its glyphs in the order first drawn (the first, glyph 0, stands for nothing) and their texts.
    struct Face {
        QRawFont font;
        QList<quint32> glyphs{0};
        QList<QString> texts{QString()};
        QHash<quint32, int> number{{0, 0}};      // a glyph's place in glyphs
        mutable QHash<char32_t, quint32> mapped; // the font's own glyph of a code point, once asked
        quint32 glyphOf(char32_t code) const;
        void add(quint32 glyph, const QString &text);
    };
    // The faces by their PostScript name, as the PDF names its fonts (blanks as '_').
    const std::map<QByteArray, Face> &faces() const { return m_faces; }

  private:
    Face &face(const QRawFont &font);
    // Each glyph of the runs the font's own for the next character of text[from..to): noted so. False,
    // noting nothing, where a glyph stands for something else (put in place by the shaping, a ligature).
    bool noteOneToOne(const QList<QGlyphRun> &runs, const QString &text, int from, int to);
    // The glyphs of the runs of line, each with the characters the line's shaping gave it.
    void noteByClusters(const QTextLine &line, const QList<QGlyphRun> &runs, const QString &text);
    std::map<QByteArray, Face> m_faces; // a face stays where it is as others come
    QHash<QRawFont, Face *> m_byFont;
    bool m_missed = false;
};

// What became of the text layer of a PDF.
enum class TextLayer { Mended, AsDrawn, Failed };

// Rewrites the PDF in fd (a whole document as Qt's writer makes it) so that the map of each font that drew
// it gives back the text noted for each glyph, where Qt's own map agrees with the notes on every glyph it
// names. AsDrawn where the document is not as Qt's writer makes it or the notes are not complete: nothing
// was changed. Failed, with the reason, when fd could not be read or written.
TextLayer mendTextLayer(int fd, const DrawnGlyphs &glyphs, QString *why);

} // namespace platform
