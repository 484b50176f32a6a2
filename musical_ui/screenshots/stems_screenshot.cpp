// stems_screenshot <png>: the Stems window on the demo show, under X, after
// the operator made the stem "Pit Piano", moved the piano into it and then
// asked for a stem named "Brass/Reeds", which is refused under the field.
// Checks the window's background, the track panel, the Make Stem button's
// fill and that the refusal is drawn in red.
#include <QQuickItem>
#include <QQuickWindow>
#include <cstdio>
#include <cstdlib>

#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "musical_ui/controllers/Sources/stems_window_controller.h"
#include "musical_ui/screenshots/demo_show_session.h"
#include "tests/support/quick/pixel_probes.h"

namespace {

// Whether any pixel of `rect` (in the picture's pixels) is within
// `tolerance` of `colour` on every channel.
bool Shows(const QImage& image, const QRect& rect, const QColor& colour, int tolerance) {
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) <= tolerance &&
                std::abs(pixel.green() - colour.green()) <= tolerance &&
                std::abs(pixel.blue() - colour.blue()) <= tolerance) {
                return true;
            }
        }
    }
    return false;
}

// The rectangle of an item in the picture's pixels.
QRect PictureRect(const zarn::test::WindowPicture& picture, QQuickItem* item) {
    const QRect scene = zarn::test::SceneRect(item);
    return QRect(picture.At(scene.left(), scene.top()), picture.At(scene.right(), scene.bottom()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: stems_screenshot <png>\n");
        return 2;
    }
    zarn::test::DemoShowSession session(argc, argv);
    session.product().performanceEssentialsEnabled = false;
    zarn::qt::MusicalMainController& controller = session.OpenMainWindow();
    controller.ShowStems_();
    zarn::qt::StemsWindowController* stems = controller.GetStemsWindow();
    QQuickWindow* window = zarn::test::WindowOf(stems);
    if (!window) {
        std::fprintf(stderr, "stems_screenshot: no Stems window\n");
        return 1;
    }
    // As the field and the chooser send them.
    QMetaObject::invokeMethod(window, "newStemRequest", Q_ARG(QString, QStringLiteral("Pit Piano")));
    QMetaObject::invokeMethod(window, "moveTrackRequest", Q_ARG(int, 0x00),
                              Q_ARG(QString, QStringLiteral("Pit Piano")));
    window->setProperty("newStemName", QStringLiteral("Brass/Reeds"));
    QMetaObject::invokeMethod(window, "newStemRequest", Q_ARG(QString, QStringLiteral("Brass/Reeds")));

    auto* panel = window->findChild<QQuickItem*>(QStringLiteral("trackPanel"));
    auto* button = window->findChild<QQuickItem*>(QStringLiteral("newStemButton"));
    auto* refusal = window->findChild<QQuickItem*>(QStringLiteral("stemProblemText"));
    if (!panel || !button || !refusal) {
        std::fprintf(stderr, "stems_screenshot: the window lacks trackPanel, newStemButton or stemProblemText\n");
        return 1;
    }
    const zarn::test::WindowPicture picture = zarn::test::SettleAndSave(window, QString::fromLocal8Bit(argv[1]), 1500);
    const QImage& image = picture.image;
    if (image.isNull()) return 1;
    const QRect panelRect = zarn::test::SceneRect(panel);
    const QRect buttonRect = zarn::test::SceneRect(button);
    const QPoint corner = picture.At(4, window->height() - 4);
    const QPoint panelInside = picture.At(panelRect.right() - 4, panelRect.bottom() - 4);
    const QPoint buttonFill = picture.At(buttonRect.left() + 4, buttonRect.center().y());
    QStringList problems = zarn::test::CheckProbes(
        image, {{"background", corner.x(), corner.y(), QColor(QStringLiteral("#202020")), 4},
                {"track panel", panelInside.x(), panelInside.y(), QColor(QStringLiteral("#282828")), 4},
                {"Make Stem fill", buttonFill.x(), buttonFill.y(), QColor(QStringLiteral("#525252")), 6}});
    const QString because = refusal->property("text").toString();
    if (!refusal->isVisible() || !because.contains(QStringLiteral("cannot name a file or a port"))) {
        problems << QStringLiteral("no refusal under the field: ") + because;
    } else if (!Shows(image, PictureRect(picture, refusal), QColor(QStringLiteral("#dc143c")), 40)) {
        problems << QStringLiteral("the refusal is not drawn in red");
    }
    const QString outputs = window->property("soundingStems").toString();
    if (outputs != QStringLiteral("Guitars and bass, Strings, Effects, Pit Piano")) problems << "outputs " + outputs;
    std::printf("%s: %d x %d, title %s, outputs %s\n", argv[1], image.width(), image.height(),
                qPrintable(window->title()), qPrintable(outputs));
    return zarn::test::ReportVerdict(problems);
}
