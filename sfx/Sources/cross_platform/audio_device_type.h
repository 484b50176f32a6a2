#pragma once
// An output device's endpoint id as the player signals carry it.
namespace zarn::audio {

using AudioDeviceType = const wchar_t*;

}  // namespace zarn::audio
