// mixer_screenshot <png>: the mixer view in a window of its own, filled by
// the test builder with "Strings" (Violin II soloed) and "Brass" (muted), as
// a user sees it under X: saves a screenshot and checks a few pixels that
// the fonts cannot move.
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <cstdio>
#include <functional>

#include "musical_ui/controllers/Sources/mixer_model.h"
#include "tests/support/mixer/mixer_models_builder.h"
#include "tests/support/quick/pixel_probes.h"

namespace {

// Depth-first search of the visual tree: a child is tested before its own descendants, and its
// whole subtree before its next sibling. The root itself is not tested. It returns the first match
// in that order, or null when the branch holds none.
QQuickItem* FindItem(QQuickItem* root, const std::function<bool(QQuickItem*)>& match) {
    for (QQuickItem* child : root->childItems()) {
        if (match(child)) return child;
        if (QQuickItem* found = FindItem(child, match)) return found;
    }
    return nullptr;
}

// Without a property the object name alone decides, so the first item of that name in tree order
// wins. With one, the property's text must equal the value exactly: asking for "Violin I" does not
// stop at "Violin II". The root must not be null.
QQuickItem* Named(QQuickItem* root, const char* objectName, const char* property = nullptr,
                  const QString& value = {}) {
    return FindItem(root, [&](QQuickItem* item) {
        return item->objectName() == QLatin1String(objectName) &&
               (!property || item->property(property).toString() == value);
    });
}

// A point of `item` (item coordinates) in the window.
QPoint At(QQuickItem* item, qreal x, qreal y) { return item->mapToScene(QPointF(x, y)).toPoint(); }

}  // namespace

// Exits with 2 on wrong arguments and with 1 when the view, the picture or a check fails. The
// picture is saved before the checks run, so a failed check still leaves a PNG to look at.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mixer_screenshot <png>\n");
        return 2;
    }
    // Qt Quick Controls takes its style when its QML is first loaded, so the choice has to come
    // before the engine creates the view.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QApplication app(argc, argv);
    // The view gets only a raw pointer to this model. Declared before the engine and the view, the
    // model is destroyed after both.
    const std::unique_ptr<zarn::qt::MixerModel> model = zarn::test::BuildMixerModel(zarn::test::StringsAndBrass());

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/com/tallowmere/musical_ui/qml/MixerView.qml")));
    // The initial properties are set before creation completes, so the view's bindings first run
    // with the model in place. A failed creation and a root that is no item both end as null here.
    std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
        {{QStringLiteral("mixerModel"), QVariant::fromValue(model.get())},
         {QStringLiteral("showTempoScale"), true},
         {QStringLiteral("showTranspose"), true}})));
    if (!view) {
        std::fprintf(stderr, "mixer_screenshot: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    QQuickWindow window;
    window.setTitle(QStringLiteral("Mixer"));
    window.setColor(QColor(QStringLiteral("#202020")));
    window.setGeometry(0, 0, 900, 620);
    // This sets the visual parent only; the unique_ptr remains the owner. Nothing ties the view's
    // size to the window either, so the 900 x 620 is given to both.
    view->setParentItem(window.contentItem());
    view->setSize(QSizeF(900, 620));
    // The pointer stays off the window, so nothing shows a hover.
    QCursor::setPos(1900, 1190);
    window.show();

    // Showing, layout and rendering need the event loop, which no exec() runs here, so it is
    // pumped by hand for 1.5 s before the grab.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 1500) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const QImage image = window.grabWindow();
    if (image.isNull() || !image.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "mixer_screenshot: cannot grab or write %s\n", argv[1]);
        return 1;
    }

    QQuickItem* root = view.get();
    QQuickItem* violin2 = Named(root, "mixerTrack", "name", QStringLiteral("Violin II"));
    QQuickItem* violin1 = Named(root, "mixerTrack", "name", QStringLiteral("Violin I"));
    QQuickItem* brass = Named(root, "mixerSection", "title", QStringLiteral("Brass"));
    QQuickItem* reset = Named(root, "resetMixerButton");
    QStringList problems;
    // The searches and mappings below dereference these four items, so a missing one is reported
    // instead of probed.
    if (!violin2 || !violin1 || !brass || !reset) {
        problems << QStringLiteral("the view lacks a named item");
    } else {
        // Each probe lies inside its button's fill, clear of the outline and
        // the label.
        QQuickItem* solo = Named(violin2, "soloButton");
        QQuickItem* sectionMute = Named(brass, "sectionMute");
        QQuickItem* trackMute = Named(violin1, "muteButton");
        // Three pixels inside the right edge: a button 90 wide is probed at x = 87, halfway down.
        const qreal resetRight = reset->width() - 3;
        const QPoint soloAt = At(solo, solo->width() / 2, 2);
        const QPoint sectionMuteAt = At(sectionMute, sectionMute->width() / 2, 2);
        const QPoint trackMuteAt = At(trackMute, trackMute->width() / 2, 2);
        const QPoint resetAt = At(reset, resetRight, reset->height() / 2);
        // The three S and M probes cover a set solo, a set section mute and a mute left unset,
        // which is expected in the same #202020 the window was given as its background.
        problems << zarn::test::CheckProbes(
            image, {{QStringLiteral("soloed track S"), soloAt.x(), soloAt.y(), QColor(QStringLiteral("#342b0d")), 3},
                    {QStringLiteral("muted section M"), sectionMuteAt.x(), sectionMuteAt.y(),
                     QColor(QStringLiteral("#26a5de")), 3},
                    {QStringLiteral("unset track M"), trackMuteAt.x(), trackMuteAt.y(), QColor(QStringLiteral("#202020")), 3},
                    {QStringLiteral("Reset Mixer"), resetAt.x(), resetAt.y(), QColor(QStringLiteral("#525252")), 3}});
        // The button ends at the general section's right edge, inside its margin.
        QQuickItem* general = Named(root, "generalSection");
        // Both right edges are taken in scene coordinates, so the two items need no common parent.
        // With the section ending at 300 and the button at 293 the gap is 7; 6 to 8 pass, 8.5 is
        // reported.
        const qreal gap = general->mapToScene(QPointF(general->width(), 0)).x() -
                          reset->mapToScene(QPointF(reset->width(), 0)).x();
        if (qAbs(gap - 7) > 1) problems << QStringLiteral("Reset Mixer ends %1 px from the section's edge").arg(gap);
    }
    for (const QString& problem : problems) std::fprintf(stderr, "FAIL %s\n", qPrintable(problem));
    std::printf("%s: %d x %d, %s\n", argv[1], image.width(), image.height(), problems.isEmpty() ? "ok" : "FAILED");
    return problems.isEmpty() ? 0 : 1;
}
