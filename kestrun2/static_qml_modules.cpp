// Registers the static plug-ins of the program's QML modules before main, in
// the order kestrun2_ui, musical_ui, zarn_ui. Each plug-in pulls in its
// module's registration, resources and ahead-of-time compiled documents.
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(com_tallowmere_kestrun2_uiPlugin)
Q_IMPORT_QML_PLUGIN(com_tallowmere_musical_uiPlugin)
Q_IMPORT_QML_PLUGIN(com_tallowmere_zarn_uiPlugin)
