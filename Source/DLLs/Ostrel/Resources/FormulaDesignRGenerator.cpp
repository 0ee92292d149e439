// Draws the picture of the design soil resistance's formula that the report
// picture library keeps as its resource Formula_DesignR.png: 1471 x 128
// pixels, 8-bit RGBA, black on a transparent ground, the symbols in the order
// of the Word report's formula line. Run once when the formula changes:
//   QT_QPA_PLATFORM=offscreen FormulaDesignRGenerator Formula_DesignR.png
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <vector>

namespace {

constexpr int Width = 1471;
constexpr int Height = 128;
constexpr double MainSize = 40;
constexpr double IndexSize = 26;
constexpr double IndexDrop = 11;

// A piece of text on the line: plain or lowered as an index.
struct TRun
{
    QString Text;
    bool Index = false;
};

QFont FontOf(bool index)
{
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(static_cast<int>(index ? IndexSize : MainSize));
    font.setItalic(true);
    return font;
}

// The width of the runs; draws them from x at the baseline when painter is set.
double Runs(QPainter* painter, const std::vector<TRun>& runs, double x, double baseline)
{
    double at = x;
    for (const TRun& run : runs) {
        const QFont font = FontOf(run.Index);
        if (painter) {
            painter->setFont(font);
            painter->drawText(QPointF(at, baseline + (run.Index ? IndexDrop : 0)), run.Text);
        }
        at += QFontMetricsF(font).horizontalAdvance(run.Text);
    }
    return at - x;
}

// R = gamma_c1 gamma_c2 / k [M_gamma k_z b gamma_II + M_q d_1 gamma'_II +
// (M_q - 1) d_b gamma'_II + M_c c_II], laid out from x.
double Formula(QPainter* painter, double x)
{
    const QString dot = QStringLiteral("\u00B7");
    const QString g = QStringLiteral("\u03B3");
    const double line = 78;
    double at = x;
    at += Runs(painter, {{QStringLiteral("R = ")}}, at, line);
    // The fraction: numerator over the bar, k under it.
    const std::vector<TRun> numerator = {{g}, {QStringLiteral("c1"), true}, {dot}, {g}, {QStringLiteral("c2"), true}};
    const std::vector<TRun> denominator = {{QStringLiteral("k")}};
    const double top = Runs(nullptr, numerator, 0, 0);
    const double bottom = Runs(nullptr, denominator, 0, 0);
    const double width = std::max(top, bottom) + 12;
    Runs(painter, numerator, at + (width - top) / 2, 50);
    Runs(painter, denominator, at + (width - bottom) / 2, 112);
    if (painter) {
        painter->setPen(QPen(Qt::black, 2.5));
        painter->drawLine(QPointF(at, 64), QPointF(at + width, 64));
    }
    at += width + 6;
    const QString primeG = g + QStringLiteral("'");
    const std::vector<TRun> bracket = {{dot + QStringLiteral("[M")},
                                       {g, true},
                                       {dot + QStringLiteral("k")},
                                       {QStringLiteral("z"), true},
                                       {dot + QStringLiteral("b") + dot + g},
                                       {QStringLiteral("II"), true},
                                       {QStringLiteral(" + M")},
                                       {QStringLiteral("q"), true},
                                       {dot + QStringLiteral("d")},
                                       {QStringLiteral("1"), true},
                                       {dot + primeG},
                                       {QStringLiteral("II"), true},
                                       {QStringLiteral(" + (M")},
                                       {QStringLiteral("q"), true},
                                       {QStringLiteral(" \u2212 1)") + dot + QStringLiteral("d")},
                                       {QStringLiteral("b"), true},
                                       {dot + primeG},
                                       {QStringLiteral("II"), true},
                                       {QStringLiteral(" + M")},
                                       {QStringLiteral("c"), true},
                                       {dot + QStringLiteral("c")},
                                       {QStringLiteral("II"), true},
                                       {QStringLiteral("]")}};
    at += Runs(painter, bracket, at, line);
    return at - x;
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: FormulaDesignRGenerator <file.png>\n");
        return 2;
    }
    QImage picture(Width, Height, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::black);
    const double width = Formula(nullptr, 0);
    Formula(&painter, std::max(0.0, (Width - width) / 2));
    painter.end();
    return picture.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
