/*
 * Keeps the bindings between MIDI messages and commands: loads them from the settings file on
 * construction, hands them to the dispatcher when a source connects, and writes them back on
 * destruction. learnedCommands_ is what gets saved; the dispatcher holds the same bindings keyed
 * by status byte and data byte, and setting or unsetting a command updates both. A learn request
 * queues its command id, and the answering message comes back through a callback into
 * SetMidiCommand. mutex_ covers the shared state and is taken again by nested calls on one thread,
 * so it has to be recursive.
 */
#include "midi/Sources/commands/midi_commands.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <shared_mutex>
#include <string>
#include <sstream>
#include <vector>

#include "core/Sources/common/binary_io.h"
#include "core/Sources/common/damaged_copy.h"
#include "core/Sources/common/file_io.h"
#include "core/Sources/notifications/callback_dispatcher.h"
#include "core/Sources/notifications/gui_dispatcher.h"
#include "core/Sources/notifications/names.h"
#include "core/Sources/std_midi/status_names.h"
#include "kit/cout_buffer.h"
#include "kit/exceptions.h"
#include "kit/format.h"
#include "kit/map_at.h"
#include "midi/Sources/commands/midi_endpoints.h"
#include "midi/Sources/midi_errors.h"

namespace midi_commands {

namespace {

// What happens to the bindings a file held that could not be used, said of
// one or of several, and of the others only when there are any.
std::string LeftOutText(std::size_t skipped, std::size_t total) {
    std::string text = skipped == 1 ? "It is left out until it is learned again"
                                    : "They are left out until they are learned again";
    // With 1 of 3 left out the text ends in "; the other bindings are kept"; with 2 of 2 there are
    // no others and the tail is dropped.
    if (skipped < total) text += "; the other bindings are kept";
    return text;
}

// How many of the file's bindings cannot be used: a file of one binding
// has no "1 of its 1".
std::string NotValidText(std::size_t skipped, std::size_t total) {
    if (skipped == 1 && total == 1) return "Its one binding is not valid";
    // The verb follows the number left out, not the total: "1 of its 3 bindings is not valid", "2
    // of its 5 bindings are not valid".
    return kit::format("%zu of its %zu bindings %s not valid", skipped, total, skipped == 1 ? "is" : "are");
}

// Written first by SaveToFile and compared by LoadFromFile, so changing it makes existing settings
// files unrecognized.
const std::string kHeader = "MidiCommandsSettings";
constexpr std::uint64_t kRecordBytes = 4;

// The channel limit matters because type and channel are later joined with a bitwise or: channel
// 16 (0x10) on 0x90 would give 0x90 again, which is channel 0, and on 0xC0 it would give 0xD0,
// another message type.
bool IsValidRecord(const LearnedCommand& c) {
    return c.commandId <= kLastCommandId && allowedStatuses.contains(c.statusType) && c.channel <= 15 &&
           c.data1 <= 127;
}

// The message type under the name the MIDI Manager lists it by; a byte that
// is no message type keeps its number.
std::string StatusText(unsigned char status) {
    const auto name = std_midi::sb::status_names.find(status);
    // The byte must be in both tables: one that has a name but is not among voice_status_bytes is
    // still shown as a decimal number.
    if (std_midi::sb::voice_status_bytes.contains(status) && name != std_midi::sb::status_names.end()) {
        return name->second;
    }
    return "status " + std::to_string(int{status});
}

// What the message's first data byte stands for.
const char* DataWord(unsigned char status) {
    switch (status) {
        case 0xB0:
            return "controller";
        case 0xC0:
            return "program";
        // Also the answer for a status no command can use, since DescribeBinding needs a word for
        // those too. It adds an "s" for the plural, so a new word here must take one.
        default:
            return "note";
    }
}

// A left-out binding as the operator knows it from the MIDI Manager (the
// command's name, the message type, the channel counted from 1, the note or
// controller), and what makes it unusable.
std::string DescribeBinding(const LearnedCommand& c) {
    const auto command = keysCommandNames.find(c.commandId);
    // Needs both a name and an id within the limit; IsValidRecord tests the limit alone.
    const bool known = command != keysCommandNames.end() && c.commandId <= kLastCommandId;
    std::string text = known ? command->second : "unknown command " + std::to_string(int{c.commandId});
    text.append(" on ").append(StatusText(c.statusType));
    text.append(", channel ").append(std::to_string(int{c.channel} + 1));
    text.append(", ").append(DataWord(c.statusType)).append(" ").append(std::to_string(int{c.data1}));

    // Each test in IsValidRecord has its counterpart here, so a rejected record gets at least one
    // reason. A new test there needs one here as well, or the brackets at the end could come out
    // empty.
    std::vector<std::string> faults;
    if (!known) faults.emplace_back("there is no such command");
    if (!allowedStatuses.contains(c.statusType)) {
        std::string usable;
        std::size_t left = allowedStatuses.size();
        for (const unsigned char status : allowedStatuses) {
            usable.append(StatusText(status));
            --left;
            // left counts the names still to come: with three names the separators are ", " (two
            // left), " or " (one left) and nothing, giving "A, B or C".
            usable.append(left > 1 ? ", " : left == 1 ? " or " : "");
        }
        faults.push_back("a command takes only " + usable);
    }
    if (c.channel > 15) faults.emplace_back("there are only channels 1 to 16");
    if (c.data1 > 127) faults.push_back(std::string(DataWord(c.statusType)) + "s go from 0 to 127");
    text.append(" (");
    for (std::size_t i = 0; i < faults.size(); ++i) text.append(i ? " and " : "").append(faults[i]);
    return text.append(")");
}

}  // namespace

// Shared between this object and its learn callbacks, so that it outlives the object. A callback
// holds the mutex shared while it works and the destructor takes it exclusively, so destruction
// waits for a running callback, and a later one sees alive as false and returns.
struct MidiCommands::LifeGuard {
    std::shared_mutex mutex;
    bool alive = true;
};

// The dispatcher is kept by reference and must outlive this object, whose destructor may still ask
// it for the port index. A std::exception thrown while loading does not stop construction; except
// when the file does not open, it leaves a notice in loadProblem_.
MidiCommands::MidiCommands(MidiMessageDispatcher& dispatcher, const std::string& settingsPath)
    : dispatcher_(dispatcher), settingsPath_(settingsPath), life_(std::make_shared<LifeGuard>()) {
    try {
        LoadFromFile();
    } catch (const kit::IoError&) {
        // No file yet: the first start.
    } catch (const std::ios_base::failure& e) {
        kit::CoutBuffer() << "WARNING: LoadFromFile error: " << zarn::ReadFailureText(settingsPath_, e) << kit::endl;
        std::error_code error;
        // On some platforms a folder opens like a file and fails only at the first read, so the
        // kind is looked up here. The overload with an error code reports failure as false instead
        // of throwing.
        const bool isFile = std::filesystem::is_regular_file(std::filesystem::path(settingsPath_), error);
        KeepDamagedFile(isFile ? "it is damaged or cut short" : "it is a folder or device, not a file");
    } catch (const ZarnMidiError& e) {
        kit::CoutBuffer() << "WARNING: ZarnMidiError on LoadFromFile: " << e.what() << kit::endl;
        KeepDamagedFile(e.what());
    } catch (const std::exception& e) {
        kit::CoutBuffer() << "WARNING: LoadFromFile error: " << e.what() << kit::endl;
        KeepDamagedFile(e.what());
    }
}

// The copy has to be made now, because the destructor writes the settings to the same path. Final
// full stops are cut since the reason becomes part of a longer notice: "Unrecognized command
// settings file." loses its dot.
void MidiCommands::KeepDamagedFile(const std::string& problem) {
    std::string reason = problem;
    while (!reason.empty() && reason.back() == '.') reason.pop_back();
    loadProblem_ = zarn::DamagedFileNotice("The MIDI command settings file", settingsPath_, reason,
                                           "No MIDI command is bound until they are learned again",
                                           zarn::KeepDamagedCopy(settingsPath_));
}

MidiCommands::~MidiCommands() {
    {
        // Held only for this block: once it is released no learn callback can change the bindings,
        // and the save below works on their final state.
        std::unique_lock guard(life_->mutex);
        life_->alive = false;
    }
    try {
        SaveToFile();
    } catch (const std::exception& e) {
        // A destructor cannot fail; the bindings of this run are lost, say so.
        try {
            kit::CoutBuffer() << "WARNING: SaveToFile error: " << e.what() << kit::endl;
        } catch (...) {
        }
    } catch (...) {
    }
}

// Reads the fields in the order SaveToFile writes them: header, mode byte, 32-bit source index,
// 16-bit count, then four bytes per record. The two must change together.
void MidiCommands::LoadFromFile() {
    std::ifstream in;
    in.exceptions(std::ios::failbit | std::ios::badbit);
    try {
        in.open(std::filesystem::path(settingsPath_), std::ios::binary);
    } catch (const std::ios_base::failure& e) {
        // Changes the type so that the constructor can tell a file that does not open from one
        // that fails while being read, which stays a std::ios_base::failure.
        throw kit::IoError(e.what());
    }
    if (ReadString8(in) != kHeader) throw ZarnMidiError("Unrecognized command settings file.");
    const auto mode = ReadRaw<std::uint8_t>(in);
    const auto sourceIndex = ReadUInt32(in);
    const auto count = ReadUInt16(in);
    // Tested before the vector is sized by a count that may be damaged: a count of 3 needs 12
    // bytes, so 8 left is a failure. The product is computed in 64 bits and cannot overflow. Bytes
    // beyond the last record are accepted.
    if (count * kRecordBytes > zarn::BytesLeft(in)) {
        throw std::ios_base::failure(kit::format("%u command records do not fit in the file", count));
    }
    // All records are read before learnedCommands_ is touched, so a read that fails part way
    // leaves no binding behind, as the notice of KeepDamagedFile says.
    std::vector<LearnedCommand> records(count);
    for (auto& r : records) {
        r.commandId = ReadRaw<std::uint8_t>(in);
        r.statusType = ReadRaw<std::uint8_t>(in);
        r.channel = ReadRaw<std::uint8_t>(in);
        r.data1 = ReadRaw<std::uint8_t>(in);
    }
    std::string skipped;
    std::size_t skippedCount = 0;
    {
        std::lock_guard lock(mutex_);
        for (const auto& r : records) {
            // A bad record would fail the binding later and lose every other one.
            if (!IsValidRecord(r)) {
                kit::CoutBuffer() << "WARNING: Skipping invalid MIDI command record: id " << int{r.commandId}
                                  << ", status " << int{r.statusType} << ", channel " << int{r.channel} << ", data1 "
                                  << int{r.data1} << kit::endl;
                skipped.append(skipped.empty() ? "" : "; ").append(DescribeBinding(r));
                ++skippedCount;
                continue;
            }
            // Keyed by command id: when the file holds two valid records for one command, the
            // later one wins.
            learnedCommands_[r.commandId] = r;
        }
    }
    // The file is written again at the end of the run without the left-out
    // bindings: the operator hears of them now, and the bytes are kept aside.
    if (skippedCount > 0) {
        loadProblem_ = zarn::DamagedFileNotice(
            "The MIDI command settings file", settingsPath_,
            NotValidText(skippedCount, records.size()) + ": " + skipped,
            LeftOutText(skippedCount, records.size()),
            zarn::KeepDamagedCopy(settingsPath_));
    }
    if (mode == 1) {
        try {
            // Comes after the map is filled, because connecting is what passes the loaded bindings
            // to the dispatcher. With any other mode they stay in the map until a source is
            // connected.
            ConnectSourceByIndex(static_cast<unsigned char>(sourceIndex & 0xFF));
        } catch (const MidiPortError&) {
            // The source is gone; the bindings wait for another one.
        }
    }
}

void MidiCommands::SaveToFile() {
    // The content is put together in memory first, so an exception on the way leaves the existing
    // file as it was, and mutex_ is already released when the disk is written.
    std::ostringstream out;
    WriteString8(out, kHeader);
    {
        std::lock_guard lock(mutex_);
        WriteRaw<std::uint8_t>(out, sourceConnected_ ? 1 : 0);
        WriteUInt32(out, sourceConnected_ ? dispatcher_.GetPortIndex() : 0);
        // The map is keyed by an unsigned char, so it holds at most 256 entries and the count fits
        // in 16 bits.
        WriteUInt16(out, static_cast<std::uint16_t>(learnedCommands_.size()));
        for (const auto& [id, c] : learnedCommands_) {
            // The written size follows from the field's type, one byte each. A wider field in
            // LearnedCommand would no longer match kRecordBytes or the reads in LoadFromFile.
            WriteRaw(out, c.commandId);
            WriteRaw(out, c.statusType);
            WriteRaw(out, c.channel);
            WriteRaw(out, c.data1);
        }
    }
    const std::string bytes = out.str();
    try {
        zarn::WriteBinaryFile(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), settingsPath_);
    } catch (const kit::IoError&) {
        throw kit::IoError(zarn::NotWritableText(settingsPath_));
    }
}

void MidiCommands::ConnectSourceByIndex(unsigned char index) {
    // Declared before the lock, so the replaced port closes after the lock is
    // released: closing waits for a message in delivery, which may be a learn
    // waiting for this lock.
    std::unique_ptr<MidiInputInterface> replaced;
    std::lock_guard lock(mutex_);
    if (!IsValidNonZarnSourceIndex(index)) {
        // With the flag cleared, SaveToFile stores mode 0 and index 0, and the next start does not
        // try to connect a source.
        sourceConnected_ = false;
        throw MidiPortError("Invalid MIDI source.");
    }
    try {
        replaced = dispatcher_.ConnectWithSourceIndex(index);
    } catch (...) {
        sourceConnected_ = false;
        throw;
    }
    try {
        dispatcher_.Start();
    } catch (...) {
        // A port that cannot start delivers nothing; do not keep it as the source.
        sourceConnected_ = false;
        dispatcher_.Disconnect();
        throw;
    }
    sourceConnected_ = true;
    notify::guiDispatcher.SendSourceConnected(index);
    // Binds the commands through SetMidiCommand, which is how bindings read from the file first
    // reach the dispatcher.
    ReconnectLearnedCommands();
    notify::callbackDispatcher.Notify(notify::names::midiSourceConnected, nullptr);
}

unsigned char MidiCommands::GetConnectedSourceIndex() { return dispatcher_.GetPortIndex(); }

bool MidiCommands::HasMidiSource() { return dispatcher_.GetIsConnected(); }

// The flag follows the binding calls, not the map: a binding for command 0 read from the file sets
// it only when ReconnectLearnedCommands passes it to SetMidiCommand.
bool MidiCommands::GetHasConductBeat() {
    std::lock_guard lock(mutex_);
    return hasConductBeat_;
}

std::map<unsigned char, LearnedCommand> MidiCommands::GetLearnedCommands() {
    std::lock_guard lock(mutex_);
    return learnedCommands_;
}

// A command asked for twice is queued twice and counts as learning until both entries have been
// taken off.
bool MidiCommands::IsMidiCommandLearning(unsigned char commandId) {
    std::lock_guard lock(mutex_);
    return std::find(learningQueue_.begin(), learningQueue_.end(), commandId) != learningQueue_.end();
}

void MidiCommands::LearnMidiCommandNoAssign(unsigned char commandId) {
    {
        std::lock_guard lock(mutex_);
        // Queued before the dispatcher is asked, so that the callback finds its id however soon
        // the message arrives.
        learningQueue_.push_back(commandId);
    }
    dispatcher_.LearnMidiBindingNoAssign(
        [this, life = life_, commandId](std::pair<unsigned char, unsigned char> message) {
            std::shared_lock guard(life->mutex);
            if (!life->alive) return;
            OnLearnedMidiCommandNoAssign(commandId, message);
        });
}

void MidiCommands::OnLearnedMidiCommandNoAssign(unsigned char commandId,
                                                std::pair<unsigned char, unsigned char> message) {
    {
        std::lock_guard lock(mutex_);
        const bool matches = !learningQueue_.empty() && learningQueue_.front() == commandId;
        // The front entry goes even when it is another command's, which keeps one entry taken off
        // per message learned. A mismatch is only reported; the binding is still made for the id
        // the callback was created with.
        if (!learningQueue_.empty()) learningQueue_.pop_front();
        if (!matches) std::cerr << "Error: Learned Midi Command Id Does Not match expected command id.\n";
    }
    // Splits the status byte: 0x93 becomes type 0x90 and channel 3, counted from 0.
    SetMidiCommand(commandId, static_cast<unsigned char>(message.first & 0xF0),
                   static_cast<unsigned char>(message.first & 0x0F), message.second);
}

void MidiCommands::SetMidiCommand(unsigned char commandId, unsigned char statusType, unsigned char channel,
                                  unsigned char data1) {
    // Checked first: a failed call must not cancel another command's binding.
    const auto& command = kit::MapAt(commandIds, commandId);
    // Must come before the new binding is set: it removes the dispatcher's entry for this same
    // message if another command had it, and would otherwise take away the new one.
    RemoveDuplicateLearnedCommand(commandId, statusType, channel, data1);
    // The dispatcher's key is the status byte as sent plus the first data byte: type 0x90, channel
    // 9, note 60 gives {0x99, 60}.
    const std::pair<unsigned char, unsigned char> key{static_cast<unsigned char>(statusType | channel), data1};
    dispatcher_.SetMidiBinding(key, command);
    std::lock_guard lock(mutex_);
    if (commandId == 0) hasConductBeat_ = true;
    SendLearnedCommand(commandId, key);
    learnedCommands_[commandId] = LearnedCommand{commandId, statusType, channel, data1};
}

void MidiCommands::UnsetMidiCommand(unsigned char commandId) {
    std::lock_guard lock(mutex_);
    if (const auto it = learnedCommands_.find(commandId); it != learnedCommands_.end()) {
        const auto& c = it->second;
        // c refers to the entry in the map, so the dispatcher's binding is removed before the
        // entry is erased.
        dispatcher_.RemoveMidiBinding({static_cast<unsigned char>(c.statusType | c.channel), c.data1});
        learnedCommands_.erase(it);
    }
    if (commandId == 0) hasConductBeat_ = false;
    // Sent even when the command had no binding.
    SendCommandCanceled(commandId);
}

void MidiCommands::ReconnectLearnedCommands() {
    std::lock_guard lock(mutex_);
    // A copy: SetMidiCommand rewrites the map while we walk it.
    const auto learned = learnedCommands_;
    // If two commands loaded from the file share a message, the higher id keeps it: with 2 and 3
    // on one note, setting 2 drops 3 from the map, then 3 is set from the copy and drops 2.
    for (const auto& [id, c] : learned) SetMidiCommand(id, c.statusType, c.channel, c.data1);
}

void MidiCommands::RemoveDuplicateLearnedCommand(unsigned char commandId, unsigned char statusType,
                                                 unsigned char channel, unsigned char data1) {
    std::lock_guard lock(mutex_);
    // Collected first and removed afterwards, since erasing entries inside the loop would
    // invalidate the iterator it runs on.
    std::vector<LearnedCommand> conflicts;
    for (const auto& [id, c] : learnedCommands_) {
        const bool sameMessage = c.statusType == statusType && c.channel == channel && c.data1 == data1;
        // Another command's message is taken over; this command's old message is let go.
        if (id != commandId ? sameMessage : !sameMessage) conflicts.push_back(c);
    }
    for (const auto& c : conflicts) {
        dispatcher_.RemoveMidiBinding({static_cast<unsigned char>(c.statusType | c.channel), c.data1});
        // The command's own entry stays in the map for SetMidiCommand to overwrite, and no
        // cancellation is sent. Example: command 4 moves from note 60 to note 62, held by command
        // 5; both old bindings leave the dispatcher, but only 5 is erased and reported as
        // cancelled.
        if (c.commandId == commandId) continue;
        learnedCommands_.erase(c.commandId);
        if (c.commandId == 0) hasConductBeat_ = false;
        SendCommandCanceled(c.commandId);
    }
}

void MidiCommands::SendLearnedCommand(unsigned char commandId, const std::pair<unsigned char, unsigned char>& key) {
    // Packs three bytes into one number, command id highest: command 4 on status 0x93 with note 60
    // (0x3C) is sent as 0x04933C.
    notify::guiDispatcher.SendLearnedMIDICommand(commandId << 16 | key.first << 8 | key.second);
    notify::callbackDispatcher.Notify(notify::names::midiCommandLearned, nullptr);
}

void MidiCommands::SendCommandCanceled(unsigned char commandId) {
    notify::guiDispatcher.SendMidiCommandCanceled(commandId);
}

}  // namespace midi_commands
