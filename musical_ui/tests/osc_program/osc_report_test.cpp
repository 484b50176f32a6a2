// The printed event log of a show whose OSC cues go to a listed destination,
// to this program, and to a destination deleted in the OSC Manager: the
// paper tells the stage manager which cues never go out.
#include <gtest/gtest.h>

#include <QProcess>
#include <QQuickItem>
#include <QRegularExpression>
#include <QUrl>
#include <filesystem>
#include <string>

#include "core/Sources/changelog/editor.h"
#include "core/Sources/changelog/osc.h"
#include "musical_ui/controllers/Sources/osc_manager_controller.h"
#include "musical_ui/tests/osc_program/osc_fixture.h"

namespace zarn::test {
namespace {

QString PdfText(const std::filesystem::path& pdf) {
    QProcess process;
    process.start("pdftotext", {QString::fromStdString(pdf.string()), "-"});
    process.waitForFinished(60000);
    // A cell's text may wrap: read it as one line.
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

class OscReport : public OscFixture {};

TEST_F(OscReport, ACueWhoseDestinationWasDeletedIsPrintedAsNotSent) {
    Open();
    CL::Editor* editor = Player().GetChangeLogEditor();
    ASSERT_NE(editor, nullptr);
    editor->UpdateNetworks({CL::NetworkPath("QLab", "NETWORK2", "127.0.0.1", CL::NetworkMode::udp, 53000),
                            CL::NetworkPath("Lights", "NETWORK3", "10.0.0.3", CL::NetworkMode::udp, 7000)});
    const unsigned int beat = editor->GetTicksPerQuarterNote();
    editor->SelectSongLogForEditing("1");
    const unsigned int start = Player().GetSongStartTickIndex("1");
    editor->AddEvent(CL::Osc(start + beat, "1.osc.1", CL::OscProperties("/cue/1/go", "NETWORK2")));
    editor->AddEvent(CL::Osc(start + 2 * beat, "1.osc.2", CL::OscProperties("/light/7", "NETWORK3")));
    editor->AddEvent(CL::Osc(start + 3 * beat, "1.osc.3", CL::OscProperties("/zarn/volume 80", "")));

    // OSC Manager: "QLab" deleted, OK, Delete Anyway.
    QMetaObject::invokeMethod(controller->GetMenuController(), "oscManagerClicked");
    ASSERT_NE(controller->GetOscManager(), nullptr);
    QObject* manager = controller->GetOscManager()->GetQmlObject();
    ItemIn(manager, "networkList")->setProperty("currentIndex", 0);
    QMetaObject::invokeMethod(ItemIn(manager, "deleteButton"), "clicked");
    OkAndDeleteAnyway(manager);
    ASSERT_FALSE(manager->property("visible").toBool());
    DismissMessages();

    // File, Export Event Log.
    const std::filesystem::path pdf = std::filesystem::path(home.path()) / "event log.pdf";
    Emit(window, "exportChangelogClicked", "QUrl", QUrl::fromLocalFile(QString::fromStdString(pdf.string())));
    ASSERT_TRUE(std::filesystem::exists(pdf)) << MessageText().toStdString();
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains("\"/cue/1/go\" not sent: destination missing")) << text.toStdString();
    EXPECT_TRUE(text.contains("Send \"/light/7\" to \"Lights\"")) << text.toStdString();
    // A command to this program reads as its message alone.
    EXPECT_TRUE(text.contains("/zarn/volume 80")) << text.toStdString();
    EXPECT_FALSE(text.contains(QRegularExpression("/zarn/volume 80\"? not sent"))) << text.toStdString();
    EXPECT_FALSE(text.contains("Send \"/zarn/volume 80\"")) << text.toStdString();
}

}  // namespace
}  // namespace zarn::test
