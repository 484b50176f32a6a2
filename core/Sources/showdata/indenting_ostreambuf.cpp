#include "core/Sources/showdata/indenting_ostreambuf.h"

namespace zarn_midi {

IndentingOStreambuf::IndentingOStreambuf(std::ostream& out, int indent)
    : owner_(&out), target_(out.rdbuf()), indent_(static_cast<size_t>(indent > 0 ? indent : 0), ' ') {
    owner_->rdbuf(this);
}

IndentingOStreambuf::~IndentingOStreambuf() { owner_->rdbuf(target_); }

IndentingOStreambuf::int_type IndentingOStreambuf::overflow(int_type ch) {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    const bool newline = traits_type::to_char_type(ch) == '\n';
    if (atLineStart_ && !newline) {
        const auto length = static_cast<std::streamsize>(indent_.size());
        if (target_->sputn(indent_.data(), length) != length) return traits_type::eof();
    }
    atLineStart_ = newline;
    return target_->sputc(traits_type::to_char_type(ch));
}

int IndentingOStreambuf::sync() { return target_->pubsync(); }

}  // namespace zarn_midi
