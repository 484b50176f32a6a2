// export_dialog_screenshot <png>: the menu's Export Event Log dialog on the
// demo show, under a window manager as on a desktop. The dialog must propose
// the show's export name in its file name field; the picture shows it. Then a
// name typed without an extension is accepted, and the report must be
// written under that name with ".pdf" added.
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QQuickItem>
#include <QScreen>
#include <cstdio>
#include <filesystem>

#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "musical_ui/screenshots/demo_show_session.h"
#include "musical_ui/screenshots/window_fit.h"
#include "tests/support/temp_dir.h"
#include "zarn_osc/Sources/osc_settings.h"

namespace {

using zarn::test::ProcessEventsUntil;

QFileDialog* VisibleFileDialog() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(top);
        if (dialog && dialog->isVisible()) return dialog;
    }
    return nullptr;
}

// What is on screen instead, for the failure message.
QString TopLevelWindows() {
    QStringList names;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible()) continue;
        names << QString::fromLatin1(window->metaObject()->className()) + QStringLiteral(" ") + window->title();
    }
    return names.join(QStringLiteral(", "));
}

// The dialog with the frame the window manager gave it.
bool SaveDialogPicture(QFileDialog* dialog, const QString& path) {
    QScreen* screen = dialog->screen();
    const QRect frame = dialog->frameGeometry();
    const QPixmap picture =
        screen ? screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()) : dialog->grab();
    if (picture.isNull() || !picture.save(path)) {
        std::fprintf(stderr, "export_dialog_screenshot: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s: %d x %d\n", qPrintable(path), picture.width(), picture.height());
    return true;
}

QStringList Run(QQuickWindow* main, const QString& png) {
    auto* menu = qvariant_cast<QQuickItem*>(main->property("menu"));
    QObject* exportDialog = menu ? qvariant_cast<QObject*>(menu->property("exportDialog")) : nullptr;
    if (!exportDialog) return {QStringLiteral("the menu has no export dialog")};
    const QString proposed = main->property("exportBaseName").toString() + QStringLiteral(".pdf");

    QObject* action = menu->findChild<QObject*>(QStringLiteral("exportLogAction"));
    if (!action) return {QStringLiteral("the menu has no Export Event Log item")};
    QMetaObject::invokeMethod(action, "trigger");
    QFileDialog* dialog = nullptr;
    ProcessEventsUntil([&dialog] { return (dialog = VisibleFileDialog()) != nullptr; }, 5000);
    if (!dialog) return {QStringLiteral("no file dialog opened; on screen: ") + TopLevelWindows()};
    std::printf("export dialog: %s, %s\n", dialog->metaObject()->className(),
                dialog->testOption(QFileDialog::DontUseNativeDialog) ? "Qt's own" : "native where there is one");
    // Until the window manager has framed it and the folder is listed.
    ProcessEventsUntil([] { return false; }, 1500);

    QStringList problems;
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!field) return {QStringLiteral("the file dialog has no file name field")};
    if (field->text() != proposed) {
        problems << QStringLiteral("the file name field shows \"%1\", not \"%2\"").arg(field->text(), proposed);
    }
    if (!SaveDialogPicture(dialog, png)) problems << QStringLiteral("cannot write ") + png;

    const QString folder = dialog->directory().absolutePath();
    const QString documents = QDir::home().filePath(QStringLiteral("Documents"));
    if (QDir(folder) != QDir(documents)) {
        problems << QStringLiteral("the dialog starts in %1, not in %2").arg(folder, documents);
    }
    // A name typed without the extension.
    field->setText(QStringLiteral("Typed Name"));
    QMetaObject::invokeMethod(dialog, "accept");
    const QString expected = QDir(folder).filePath(QStringLiteral("Typed Name.pdf"));
    if (!ProcessEventsUntil([&] { return QFileInfo(expected).size() > 0; }, 10000)) {
        problems << QStringLiteral("no report at ") + expected;
    }
    if (QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Typed Name")))) {
        problems << QStringLiteral("the report was written without \".pdf\"");
    }
    return problems;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: export_dialog_screenshot <png>\n");
        return 2;
    }
    // A home of its own, with a Documents folder where the dialog starts:
    // neither the dialog's settings nor the report touch the user's.
    zarn::test::TempDir home;
    std::filesystem::create_directories(home.path() / "Documents");
    qputenv("HOME", QByteArray::fromStdString(home.path().string()));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((home.path() / ".config").string()));
    qunsetenv("XDG_DOCUMENTS_DIR");
    zarn::test::DemoShowSession session(argc, argv);
    session.product().performanceEssentialsEnabled = false;
    // Off in the file, so no port opens.
    const std::string data = session.product().GetDataDirectoryPath();
    zarn::osc::OscSettings(false, 55037).Write((std::filesystem::path(data) / "osc_settings.zarn").string());
    zarn::test::WindowManager windowManager;

    session.OpenMainWindow();
    QQuickWindow* main = session.MainWindow();
    if (!main) return zarn::test::ReportVerdict({QStringLiteral("no main window")});
    ProcessEventsUntil([] { return false; }, 500);
    return zarn::test::ReportVerdict(Run(main, QString::fromLocal8Bit(argv[1])));
}
