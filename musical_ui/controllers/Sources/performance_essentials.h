#pragma once
// The welcome notice that reminds the operator of the steps to take before a
// performance.
#include <QString>

namespace zarn::qt {

inline constexpr const char* kPerformanceEssentialsUrl = "https://support.tallowmere.com/performance-essentials";
inline constexpr const char* kSupportCenterUrl = "https://support.tallowmere.com";
inline constexpr const char* kAcknowledgeText = "I have completed the performance essentials steps.";
// The application settings key of the start-up notice's "Do not show again".
inline constexpr const char* kPerformanceEssentialsDialogKey = "ShowRehearsalNotice";

// Rich text with "<br>" line breaks and light blue links.
QString PerformanceEssentialsMessage();

}  // namespace zarn::qt
