import QtQuick
import com.tallowmere.zarn_ui

// The raised bevel under a second name.
BasicBevel {
}
