// window_fit_screenshot <png prefix> [<font scale %>]: the main window's
// timeline labels and lists, the managers (the Stems window among them), the
// application menu and the About window of the main window on the demo show,
// under a window manager as on a desktop, at 100 % (or the given) font size.
// Each window is checked by geometry: every control and text lies inside its
// window, no text is cut short or runs into the next column, a window sized
// by its content got that size. The sound-effect windows follow, on an audio
// file of the show's. Writes <prefix>_<window>_<scale>.png.
#include <QVariantList>
#include <QVariantMap>
#include <QElapsedTimer>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFont>
#include <QScreen>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QUdpSocket>
#include <QWidget>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

#include "musical_ui/controllers/Sources/audio_manager_controller.h"
#include "musical_ui/controllers/Sources/edit_tool_controller.h"
#include "musical_ui/controllers/Sources/midi_manager_controller.h"
#include "musical_ui/controllers/Sources/main_backup_controller.h"
#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "musical_ui/controllers/Sources/osc_manager_controller.h"
#include "musical_ui/controllers/Sources/output_paths_manager_controller.h"
#include "musical_ui/controllers/Sources/import_show_controller.h"
#include "musical_ui/controllers/Sources/new_show_controller.h"
#include "musical_ui/controllers/Sources/open_show_controller.h"
#include "musical_ui/controllers/Sources/sfx_manager_controller.h"
#include "musical_ui/controllers/Sources/stems_window_controller.h"
#include "musical_ui/controllers/Sources/show_downloader_controller.h"
#include "musical_ui/screenshots/demo_show_session.h"
#include "musical_ui/screenshots/window_fit.h"
#include "musical_ui/Sources/launcher.h"
#include "tests/support/audio/audio_fixtures.h"
#include "tests/support/midi/midi_test_support.h"
#include "qml/com/tallowmere/zarn_ui/dialog_controller.h"
#include "zarn_osc/Sources/osc_settings.h"

namespace {

using zarn::test::CheckFits;
using zarn::test::ProcessEventsUntil;
using zarn::test::WindowOf;

// How long a window that does not fit yet is given to settle.
constexpr int kSettleMs = 15000;
// How long a settled window's size has held.
constexpr int kSizeHeldMs = 300;

class Shots {
public:
    Shots(QString prefix, zarn::qt::MusicalMainController& controller, QQuickWindow* main)
        : prefix(std::move(prefix)), controller(controller), main(main) {}

    QStringList Run(int scale) {
        suffix = QStringLiteral("_%1").arg(scale);
        QStringList problems;
        problems << MainWindowColumns();
        problems << Window("audio_manager", [&] {
            controller.ShowAudioManager_();
            return WindowOf(controller.GetAudioManager());
        });
        problems << Window("main_backup", [&] {
            controller.ShowMainBackup_();
            return WindowOf(controller.GetMainBackupWindow());
        });
        problems << Window("midi_manager", [&] {
            controller.ShowMidiManager_();
            return WindowOf(controller.GetMidiManager());
        });
        problems << Window("output_paths", [&] {
            controller.ShowOutputPaths_();
            return WindowOf(controller.GetOutputPathsManager());
        });
        problems << Window("stems", [&] {
            controller.ShowStems_();
            QQuickWindow* window = WindowOf(controller.GetStemsWindow());
            // The longest refusal the field gets, wrapped under it.
            if (window) {
                QMetaObject::invokeMethod(window, "newStemRequest",
                                          Q_ARG(QString, QStringLiteral("Brass and reeds / doubling")));
            }
            return window;
        });
        problems << OscWindows();
        problems << OscRefusals();
        problems << OscOffLine();
        problems << Window("message", [&] {
            controller.onError("The change log \"Demo Show 2.3.zarnlog\" could not be read: the file ends before "
                               "its last song. The edits of the last save are kept.",
                               "Event Log Failed to Load");
            auto* dialog = controller.GetMessageDialog();
            return dialog ? qobject_cast<QQuickWindow*>(dialog->GetQmlObject()) : nullptr;
        });
        problems << Menus();
        problems << About();
        problems << UpdateCheck();
        problems << MidiManagerWithoutSource();
        problems << ShowWindows();
        problems << SoundEffectWindows();
        return problems;
    }

private:
    // Shows, checks, saves and closes one window.
    template <class Open>
    QStringList Window(const char* name, Open open) {
        QQuickWindow* window = open();
        const QString label = QString::fromLatin1(name) + suffix;
        if (!window) return {label + QStringLiteral(": did not open")};
        ProcessEventsUntil([] { return false; }, 1000);
        QStringList problems = Check(window, label);
        window->close();
        ProcessEventsUntil([] { return false; }, 200);
        return problems;
    }

    // The window is checked once it has settled: a busy machine lays out and
    // places a window later than the short wait before this, so what does
    // not fit yet is given time to, and only what still does not is told.
    // Its size must also have held a while, so that a window still growing
    // to its content (a list's widest entry) is pictured whole.
    QStringList Check(QQuickWindow* window, const QString& label, QQuickItem* root = nullptr) {
        QSize size = window->size();
        QElapsedTimer held;
        held.start();
        ProcessEventsUntil(
            [&] {
                if (window->size() != size) {
                    size = window->size();
                    held.restart();
                }
                return held.elapsed() >= kSizeHeldMs && CheckFits(window, label, root).isEmpty();
            },
            kSettleMs);
        QStringList problems = CheckFits(window, label, root);
        const QString path = prefix + QStringLiteral("_") + label + QStringLiteral(".png");
        if (zarn::test::SaveScreenshot(window, path).isNull()) problems << QStringLiteral("cannot write ") + path;
        std::printf("%s: %d x %d, %s\n", qPrintable(path), window->width(), window->height(),
                    problems.isEmpty() ? "fits" : "DOES NOT FIT");
        return problems;
    }

    // The main window on the demo show: the timeline's row labels, and the
    // headings and first row of the playlist, the marker list and the event
    // list, each text whole and apart from its neighbours.
    QStringList MainWindowColumns() {
        const QString label = QStringLiteral("main_window") + suffix;
        QStringList problems;
        auto* timeline = qvariant_cast<QQuickItem*>(main->property("timelineControl"));
        auto* rowLabels = timeline ? timeline->findChild<QQuickItem*>(QStringLiteral("barLeft")) : nullptr;
        problems << zarn::test::CheckTextsReadWhole(rowLabels, rowLabels, label + QStringLiteral(" timeline labels"));
        auto* panel = qvariant_cast<QQuickItem*>(main->property("editPanelControl"));
        const std::pair<const char*, const char*> lists[] = {
            {"songListControl", "songList"}, {"markerListControl", "markerList"}, {"eventListControl", "eventList"}};
        for (const auto& [alias, listName] : lists) {
            auto* view = panel ? qvariant_cast<QQuickItem*>(panel->property(alias)) : nullptr;
            auto* headings = view ? view->findChild<QQuickItem*>(QStringLiteral("headerRow")) : nullptr;
            auto* rows = view ? view->findChild<QQuickItem*>(QLatin1String(listName)) : nullptr;
            QQuickItem* first = nullptr;
            if (rows) QMetaObject::invokeMethod(rows, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, first), Q_ARG(int, 0));
            const QString name = label + QLatin1Char(' ') + QLatin1String(listName);
            problems << zarn::test::CheckTextsReadWhole(headings, view, name + QStringLiteral(" headings"));
            problems << zarn::test::CheckTextsReadWhole(first, rows, name + QStringLiteral(" first row"));
        }
        const QString path = prefix + QStringLiteral("_") + label + QStringLiteral(".png");
        if (zarn::test::SaveScreenshot(main, path).isNull()) problems << QStringLiteral("cannot write ") + path;
        std::printf("%s: %d x %d, %s\n", qPrintable(path), main->width(), main->height(),
                    problems.isEmpty() ? "reads whole" : "DOES NOT READ WHOLE");
        return problems;
    }

    QStringList OscWindows() {
        controller.ShowOscManager_();
        QQuickWindow* window = WindowOf(controller.GetOscManager());
        const QString label = QStringLiteral("osc_manager") + suffix;
        if (!window) return {label + QStringLiteral(": did not open")};
        ProcessEventsUntil([] { return false; }, 1000);
        QStringList problems = Check(window, label);
        QMetaObject::invokeMethod(window, "newNetwork");
        auto* edit = qvariant_cast<QQuickWindow*>(window->property("networkEditWindow"));
        if (!edit || !ProcessEventsUntil([edit] { return edit->isVisible(); }, 2000)) {
            problems << QStringLiteral("New Network opened no destination window");
        } else {
            ProcessEventsUntil([] { return false; }, 1000);
            problems << Check(edit, QStringLiteral("network_edit") + suffix);
            edit->close();
        }
        window->close();
        ProcessEventsUntil([] { return false; }, 200);
        return problems;
    }

    // The OSC manager refusing a port and its destination window refusing
    // an address: the reasons wrap, the windows keep their width. Then the
    // QLab export's folder dialog.
    QStringList OscRefusals() {
        controller.ShowOscManager_();
        QQuickWindow* window = WindowOf(controller.GetOscManager());
        const QString label = QStringLiteral("osc_manager_port_error") + suffix;
        if (!window) return {label + QStringLiteral(": did not open")};
        ProcessEventsUntil([] { return false; }, 1000);
        const int width = window->width();
        window->setProperty("oscListenPortString", QStringLiteral("70000"));
        ProcessEventsUntil([] { return false; }, 500);
        QStringList problems = Check(window, label);
        if (window->property("portProblem").toString().isEmpty()) problems << label + QStringLiteral(": no refusal");
        if (window->width() != width) {
            problems << QStringLiteral("%1: %2 px wide with the error line, %3 without").arg(label).arg(window->width()).arg(width);
        }
        problems << RefusedDestination(window);
        problems << DestinationQuestion(window);
        problems << QLabFolderDialog(window);
        window->close();
        ProcessEventsUntil([] { return false; }, 200);
        return problems;
    }

    // OK in the OSC manager on a port another program holds: the message,
    // then the line under the banner that stays, each read once and whole.
    QStringList OscOffLine() {
        const QString label = QStringLiteral("osc_off_line") + suffix;
        QUdpSocket holder;
        if (!holder.bind(QHostAddress::AnyIPv4, 0)) return {label + QStringLiteral(": no port to hold")};
        QStringList problems;
        const auto ok = [&](bool enabled, quint16 port) {
            controller.ShowOscManager_();
            QQuickWindow* manager = WindowOf(controller.GetOscManager());
            if (!manager) return false;
            ProcessEventsUntil([] { return false; }, 500);
            manager->setProperty("oscEnabled", enabled);
            manager->setProperty("oscListenPortString", QString::number(port));
            QMetaObject::invokeMethod(manager, "okay");
            ProcessEventsUntil([] { return false; }, 500);
            return true;
        };
        if (!ok(true, holder.localPort())) return {label + QStringLiteral(": the OSC manager did not open")};
        auto* dialog = controller.GetMessageDialog();
        auto* message = dialog ? qobject_cast<QQuickWindow*>(dialog->GetQmlObject()) : nullptr;
        if (!message || !message->isVisible()) {
            problems << label + QStringLiteral(": no message");
        } else {
            problems << Check(message, QStringLiteral("osc_off_message") + suffix);
            QMetaObject::invokeMethod(message, "acceptDialog");
        }
        ProcessEventsUntil([] { return false; }, 800);
        auto* notice = main->findChild<QQuickItem*>(QStringLiteral("oscOffNotice"));
        auto* text = main->findChild<QQuickItem*>(QStringLiteral("oscOffText"));
        if (!notice || !text || !notice->isVisible()) {
            problems << label + QStringLiteral(": no line under the banner");
        } else {
            problems << Check(main, label, notice);
            const QString line = text->property("text").toString();
            for (const char* once : {"Incoming OSC", "still sent", "Choose a free port"}) {
                if (line.count(QLatin1String(once)) != 1) problems << label + QStringLiteral(": \"%1\" not once").arg(once);
            }
            if (notice->height() + 1 < text->property("contentHeight").toReal()) {
                problems << label + QStringLiteral(": the line is cut off below");
            }
        }
        // Off again, as the file says, for the windows after this one.
        ok(false, 55037);
        return problems;
    }

    QStringList RefusedDestination(QQuickWindow* manager) {
        const QString label = QStringLiteral("network_edit_refused") + suffix;
        QMetaObject::invokeMethod(manager, "newNetwork");
        auto* edit = qvariant_cast<QQuickWindow*>(manager->property("networkEditWindow"));
        if (!edit || !ProcessEventsUntil([edit] { return edit->isVisible(); }, 2000)) {
            return {label + QStringLiteral(": New Network opened no destination window")};
        }
        edit->setProperty("ipAddress", QStringLiteral("999.1.1.1"));
        ProcessEventsUntil([] { return false; }, 800);
        QStringList problems = Check(edit, label);
        auto* buttons = edit->findChild<QObject*>(QStringLiteral("editButtons"));
        auto* ok = buttons ? qvariant_cast<QQuickItem*>(buttons->property("okButton")) : nullptr;
        if (!ok || ok->isEnabled()) problems << label + QStringLiteral(": OK is not greyed");
        edit->close();
        ProcessEventsUntil([] { return false; }, 200);
        return problems;
    }

    // The question before OK deletes a destination that cues use, with the
    // longest text it gives: two songs and a destination name of its own.
    QStringList DestinationQuestion(QQuickWindow* manager) {
        const QString label = QStringLiteral("destination_in_use") + suffix;
        auto* question = qvariant_cast<QQuickWindow*>(manager->property("destinationQuestion"));
        if (!question) return {label + QStringLiteral(": no question")};
        question->setProperty("heading", QStringLiteral("Delete \"Lighting Desk Stage Left\"?"));
        question->setProperty("question",
                              QStringLiteral("\"Lighting Desk Stage Left\" is the destination of 3 OSC cues:\n"
                                             "    Song 1: Overture (2 OSC cues)\n    Song 3: Finale (1 OSC cue)\n\n"
                                             "If it is deleted, these cues have no destination and are not sent."));
        question->setProperty("visible", true);
        ProcessEventsUntil([] { return false; }, 800);
        QStringList problems = Check(question, label);
        QMetaObject::invokeMethod(question, "answer", Q_ARG(QVariant, false));
        ProcessEventsUntil([] { return false; }, 200);
        return problems;
    }

    // A widget dialog of the platform, as the event log's export: its
    // picture, and that it opens whole on the screen.
    QStringList QLabFolderDialog(QQuickWindow* manager) {
        const QString label = QStringLiteral("qlab_folder_dialog") + suffix;
        auto* dialog = qvariant_cast<QObject*>(manager->property("qlabFolderDialog"));
        if (!dialog) return {label + QStringLiteral(": no dialog")};
        QMetaObject::invokeMethod(manager, "openExportDialog");
        QWidget* shown = nullptr;
        ProcessEventsUntil(
            [&shown] {
                for (QWidget* top : QApplication::topLevelWidgets()) {
                    if (top->isVisible() && top->inherits("QFileDialog")) shown = top;
                }
                return shown != nullptr;
            },
            3000);
        if (!shown) return {label + QStringLiteral(": did not open")};
        ProcessEventsUntil([] { return false; }, 800);
        QStringList problems;
        // Where the event log's export starts too, never the working folder.
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString start =
            QDir(documents).exists() ? documents : QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
        if (auto* files = qobject_cast<QFileDialog*>(shown); !files || files->directory() != QDir(start)) {
            problems << label + QStringLiteral(": does not start in ") + start;
        }
        const QRect screen = shown->screen() ? shown->screen()->availableGeometry() : QRect();
        if (!screen.isEmpty() && !screen.contains(shown->frameGeometry())) {
            problems << label + QStringLiteral(": lies partly off the screen");
        }
        const QString path = prefix + QStringLiteral("_") + label + QStringLiteral(".png");
        if (!shown->grab().save(path)) problems << QStringLiteral("cannot write ") + path;
        std::printf("%s: %d x %d\n", qPrintable(path), shown->width(), shown->height());
        QMetaObject::invokeMethod(dialog, "close");
        ProcessEventsUntil([] { return false; }, 300);
        return problems;
    }

    // The menu and each submenu open in the main window; the list of a
    // menu is a scrolling view, so its rows are checked as the root.
    QStringList Menus() {
        auto* menuItem = qvariant_cast<QQuickItem*>(main->property("menu"));
        QObject* menu = menuItem ? qvariant_cast<QObject*>(menuItem->property("menu")) : nullptr;
        if (!menu) return {QStringLiteral("no application menu")};
        QStringList problems;
        QMetaObject::invokeMethod(menu, "open");
        ProcessEventsUntil([] { return false; }, 500);
        problems << CheckMenu(menu, QStringLiteral("menu"));
        for (const char* name : {"fileMenu", "editMenu", "playerMenu", "viewMenu", "toolsMenu", "helpMenu"}) {
            QObject* submenu = menuItem->findChild<QObject*>(QLatin1String(name));
            if (!submenu) {
                problems << QStringLiteral("no ") + name;
                continue;
            }
            QMetaObject::invokeMethod(submenu, "open");
            ProcessEventsUntil([] { return false; }, 400);
            problems << CheckMenu(submenu, QString::fromLatin1(name));
            QMetaObject::invokeMethod(submenu, "close");
        }
        QMetaObject::invokeMethod(menu, "close");
        ProcessEventsUntil([] { return false; }, 300);
        return problems;
    }

    QStringList CheckMenu(QObject* menu, const QString& name) {
        auto* list = qvariant_cast<QQuickItem*>(menu->property("contentItem"));
        auto* rows = list ? qvariant_cast<QQuickItem*>(list->property("contentItem")) : nullptr;
        if (!rows) return {name + QStringLiteral(": no rows")};
        return Check(main, name + suffix, rows);
    }

    QStringList About() {
        QObject* about = qvariant_cast<QObject*>(main->property("aboutWindow"));
        if (!about) return {QStringLiteral("no About window")};
        QMetaObject::invokeMethod(about, "open");
        ProcessEventsUntil([] { return false; }, 800);
        QObject* popup = about->findChild<QObject*>(QStringLiteral("aboutPopup"));
        auto* content = popup ? qvariant_cast<QQuickItem*>(popup->property("contentItem")) : nullptr;
        if (!content) return {QStringLiteral("About has no content")};
        QStringList problems = Check(main, QStringLiteral("about") + suffix, content);
        auto* logo = about->findChild<QQuickItem*>(QStringLiteral("logo"));
        if (!logo || logo->property("status").toInt() != 1 /* Image.Ready */) {
            problems << QStringLiteral("About shows no product logo");
        }
        problems << Acknowledgements(about);
        QMetaObject::invokeMethod(popup, "close");
        ProcessEventsUntil([] { return false; }, 300);
        return problems;
    }

    // Asked for from the About popup: a window of its own, kept in front of
    // the main window.
    QStringList Acknowledgements(QObject* about) {
        QMetaObject::invokeMethod(about, "acknowledgementsClicked");
        QQuickWindow* window = nullptr;
        ProcessEventsUntil(
            [&window] {
                for (QWindow* top : QGuiApplication::topLevelWindows()) {
                    auto* quick = qobject_cast<QQuickWindow*>(top);
                    if (quick && quick->isVisible() && quick->property("acknowledgementText").isValid()) window = quick;
                }
                return window != nullptr;
            },
            2000);
        const QString label = QStringLiteral("acknowledgements") + suffix;
        if (!window) return {label + QStringLiteral(": did not open")};
        ProcessEventsUntil([] { return false; }, 800);
        QStringList problems = Check(window, label);
        if (window->transientParent() != main) problems << label + QStringLiteral(": not transient for the main window");
        window->close();
        ProcessEventsUntil([] { return false; }, 300);
        return problems;
    }

    // The download window as the start-up's update check shows it while it
    // waits for the service.
    QStringList UpdateCheck() {
        auto* engine = qobject_cast<QQmlApplicationEngine*>(qmlEngine(main));
        if (!engine) return {QStringLiteral("update_check: no QML engine")};
        zarn::qt::ShowDownloaderController window(engine, nullptr, nullptr, 1);
        window.SetStatus(zarn::qt::Launcher::kUpdateCheckStatus);
        QStringList problems = Window("update_check", [&] { return WindowOf(&window); });
        // The same window while it downloads: a received/total label beside the bar.
        QQuickWindow* shown = WindowOf(&window);
        if (!shown) return problems;
        window.SetStatus("Getting Show Files...");
        QMetaObject::invokeMethod(shown, "totalProgressChanged", Q_ARG(double, 536870912.0), Q_ARG(double, 1073741824.0));
        problems << Window("download_progress", [&] {
            shown->setProperty("visible", true);
            return shown;
        });
        // The label stays on its panel, not only in the window.
        QQuickItem* label = zarn::test::ItemIn(shown, QStringLiteral("progressLabel"));
        QQuickItem* panel = zarn::test::ItemIn(shown, QStringLiteral("statusPanel"));
        if (!label || !panel || !zarn::test::SceneRect(panel).contains(zarn::test::SceneRect(label))) {
            problems << QStringLiteral("download_progress%1: the progress label leaves its panel").arg(suffix);
        }
        return problems;
    }

    // On a machine without MIDI input: the window says so.
    QStringList MidiManagerWithoutSource() {
        const midi_test::InstalledLoopback noInput;
        return Window("midi_manager_no_source", [&] {
            controller.ShowMidiManager_();
            return WindowOf(controller.GetMidiManager());
        });
    }

    // The three show windows, filled as the operator sees them: the demo's
    // data folder listed, songs chosen with one that does not read and a
    // refusal, a checked folder, and the question before a replace.
    QStringList ShowWindows() {
        QStringList problems;
        problems << Window("open_show", [&] {
            controller.ShowOpenShow_();
            return WindowOf(controller.GetOpenShow());
        });
        problems << Window("new_show", [&] {
            controller.ShowNewShow_();
            QQuickWindow* window = WindowOf(controller.GetNewShow());
            if (!window) return window;
            // A title longer than its field shows its first words.
            QMetaObject::invokeMethod(window, "addSong", Q_ARG(QVariant, QStringLiteral("/home/director/Opening Number.mid")),
                                      Q_ARG(QVariant, QStringLiteral("Opening Number of the First Act, with the "
                                                                     "Chorus of Villagers and the Mayor")),
                                      Q_ARG(QVariant, false), Q_ARG(QVariant, QString()));
            QMetaObject::invokeMethod(window, "addSong", Q_ARG(QVariant, QStringLiteral("/home/director/Encore.mid")),
                                      Q_ARG(QVariant, QStringLiteral("Encore")), Q_ARG(QVariant, true),
                                      Q_ARG(QVariant, QStringLiteral("the file does not start with \"MThd\", so it "
                                                                     "is not a MIDI file")));
            window->setProperty("showName", QStringLiteral("Director's Cut"));
            const QVariantMap refusal{{QStringLiteral("text"), QStringLiteral("\"/home/director/Encore.mid\": the file "
                                                                               "does not start with \"MThd\", so it "
                                                                               "is not a MIDI file.")},
                                      {QStringLiteral("file"), QStringLiteral("/home/director/Encore.mid")},
                                      {QStringLiteral("field"), QString()}};
            QMetaObject::invokeMethod(window, "showRefusals", Q_ARG(QVariant, QVariantList{refusal}),
                                      Q_ARG(QVariant, QStringLiteral("Nothing was written. Correct what is listed "
                                                                     "below, then press Make again.")));
            return window;
        });
        problems << Window("import_show", [&] {
            controller.ShowImportShow_();
            QQuickWindow* window = WindowOf(controller.GetImportShow());
            if (!window) return window;
            window->setProperty("sourceFolder", QStringLiteral("/media/stick/Spring Musical"));
            window->setProperty("problem", QStringLiteral("\"/media/stick/Spring Musical\" is not a show that can be "
                                                          "imported. Its show data file \"Spring Musical.showdata\" "
                                                          "does not read: the file ends before its data does.\n\n"
                                                          "Nothing was copied."));
            return window;
        });
        problems << Window("replace_show", [&] {
            controller.ShowImportShow_();
            QQuickWindow* import = WindowOf(controller.GetImportShow());
            auto* question = import ? qvariant_cast<QQuickWindow*>(import->property("replaceQuestion")) : nullptr;
            if (!question) return question;
            question->setProperty("question", QStringLiteral("The data folder already holds a show folder \"Spring "
                                                             "Musical\". Replace it with the imported show? The old "
                                                             "show stays until the copy is complete."));
            question->setProperty("visible", true);
            return question;
        });
        return problems;
    }

    // The Sound Effects window with the demo's one file, the instance tool
    // for a new instance and for an edit, and the SFX and Ambient edit tools
    // picking the show's one instance; each opened by its button.
    QStringList SoundEffectWindows() {
        const QString label = QStringLiteral("sfx_manager") + suffix;
        controller.ShowSfxManager_();
        zarn::qt::SfxManagerController* sfx = controller.GetSfxManager();
        QQuickWindow* manager = WindowOf(sfx);
        if (!manager) return {label + QStringLiteral(": did not open")};
        const auto click = [](QObject* in, const char* name) {
            QObject* button = in ? in->findChild<QObject*>(QLatin1String(name)) : nullptr;
            return button && button->property("enabled").toBool() && QMetaObject::invokeMethod(button, "clicked");
        };
        QStringList problems;
        ProcessEventsUntil([&] { return !manager->property("selectedSfxEffectId").toString().isEmpty(); }, 2000);
        QQuickWindow* tool = nullptr;
        if (!click(manager, "createButton") || !(tool = qobject_cast<QQuickWindow*>(sfx->GetInstanceTool()))) {
            problems << label + QStringLiteral(": Create opened no instance tool");
        } else {
            ProcessEventsUntil([] { return false; }, 800);
            problems << Check(tool, QStringLiteral("sfx_instance_new") + suffix);
            if (!click(tool, "okButton")) problems << label + QStringLiteral(": the instance tool's OK is greyed");
        }
        ProcessEventsUntil([&] { return !manager->property("selectedSfxInstanceEventId").toString().isEmpty(); },
                           2000);
        ProcessEventsUntil([] { return false; }, 800);
        problems << Check(manager, label);
        if (sfx->GetInstances()->rowCount() != 1) problems << label + QStringLiteral(": not one instance listed");
        if (!click(manager, "editButton") || !tool || !tool->isVisible()) {
            problems << label + QStringLiteral(": Edit opened no instance tool");
        } else {
            ProcessEventsUntil([] { return false; }, 800);
            problems << Check(tool, QStringLiteral("sfx_instance_edit") + suffix);
            if (!tool->property("isEdit").toBool()) problems << label + QStringLiteral(": Edit opened a new instance");
            tool->close();
        }
        click(manager, "closeButton");
        ProcessEventsUntil([&] { return controller.GetSfxManager() == nullptr; }, 2000);
        // Bar 1 of the demo's first song, and bars 1 to 3 for the region.
        const std::pair<const char*, unsigned char> cueTools[] = {{"sfx_cue_tool", 'Q'}, {"ambient_tool", 'R'}};
        for (const auto& cueTool : cueTools) {
            const QString name = QString::fromLatin1(cueTool.first) + suffix;
            const unsigned char code = cueTool.second;
            problems << Window(cueTool.first, [&] {
                QObject* main = controller.GetQmlObject();
                if (code == 'Q') QMetaObject::invokeMethod(main, "sfxButtonPressed", Q_ARG(int, 1920));
                if (code == 'R') QMetaObject::invokeMethod(main, "ambientButtonPressed", Q_ARG(int, 1920), Q_ARG(int, 5760));
                QQuickWindow* window = WindowOf(controller.GetEditTool(code));
                if (window && window->property("instanceIndex").toInt() != 0) {
                    problems << name + QStringLiteral(": the show's instance is not picked");
                }
                return window;
            });
        }
        return problems;
    }

    QString prefix;
    QString suffix;
    zarn::qt::MusicalMainController& controller;
    QQuickWindow* main;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: window_fit_screenshot <png prefix> [<font scale %%>]\n");
        return 2;
    }
    const int scale = argc == 3 ? std::atoi(argv[2]) : 100;
    if (scale < 50 || scale > 400) {
        std::fprintf(stderr, "window_fit_screenshot: a font scale from 50 to 400 %%, not %s\n", argv[2]);
        return 2;
    }
    zarn::test::DemoShowSession session(argc, argv);
    session.product().performanceEssentialsEnabled = false;
    // Off in the file, so no port opens.
    const std::string data = session.product().GetDataDirectoryPath();
    zarn::osc::OscSettings(false, 55037).Write((std::filesystem::path(data) / "osc_settings.zarn").string());
    // The desktop's text scaling: an application font in pixels, 12 at 100 %,
    // set before any window reads it.
    if (scale != 100) {
        QFont font = QGuiApplication::font();
        font.setPixelSize(12 * scale / 100);
        QGuiApplication::setFont(font);
    }
    zarn::test::WindowManager windowManager;

    zarn::qt::MusicalMainController& controller = session.OpenMainWindow();
    // One file in the show's own sound effects, for the Sound Effects window.
    const std::filesystem::path sfx = std::filesystem::path(data) / controller.GetShowFolderName() / "sfx";
    std::filesystem::create_directories(sfx);
    const std::string wav = zarn::test::audio::EncodeWav16(zarn::test::audio::Sine(1, 44100, 22050), 1, 44100);
    std::ofstream((sfx / "Thunder Roll Over the Harbour.wav").string(), std::ios::binary) << wav;
    // A copy imported beside the demo, of one name and customer: Open Show
    // tells the two apart by their folders.
    const std::filesystem::path demo = std::filesystem::path(data) / controller.GetShowFolderName();
    std::filesystem::copy(demo, demo.string() + " copy", std::filesystem::copy_options::recursive);
    ProcessEventsUntil([] { return false; }, 500);
    Shots shots(QString::fromLocal8Bit(argv[1]), controller, session.MainWindow());
    return zarn::test::ReportVerdict(shots.Run(scale));
}
