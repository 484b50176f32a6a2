#include "networking/Sources/zarn_client.h"

#include "networking/Sources/command_table.h"
#include "networking/Sources/server_comm_error.h"

namespace zarn::networking {

ZarnClient::~ZarnClient() = default;

void ZarnClient::SendCommand_(const std::string& command) { Send(Commands().GetKey(command)); }

void ZarnClient::GetAndCheckResult(const std::string& command) {
    const uint8_t result = Read(1)[0];
    if (result != 1) ThrowServerCommError(result, command);
}

MajorMinorVersion<unsigned short> ZarnClient::GetVersion_(const std::string& command) {
    SendCommand_(command);
    GetAndCheckResult(command);
    MajorMinorVersion<unsigned short> version;
    version.majorVersion = ReadUInt16_();
    version.minorVersion = ReadUInt16_();
    return version;
}

void ZarnClient::GetSizedBody_(const std::string& command, std::ostream& stream) {
    SendCommand_(command);
    GetAndCheckResult(command);
    RecvIntoFile(stream, ReadUInt32_());
}

MajorMinorVersion<unsigned short> ZarnClient::GetLatestLog(std::ostream& stream) {
    const auto version = GetVersion_("get_latest_log");
    const auto log = GetByteChunk_(Limits().changeLog);
    stream.write(reinterpret_cast<const char*>(log.data()), static_cast<std::streamsize>(log.size()));
    return version;
}

void ZarnClient::GetScoreFile(std::ostream& stream) { GetSizedBody_("get_score_file", stream); }

void ZarnClient::GetShowData(std::ostream& stream) { GetSizedBody_("get_show_data", stream); }

void ZarnClient::Logout() {
    SendCommand_("logout");
    Read(1);
    Close();
}

}  // namespace zarn::networking
