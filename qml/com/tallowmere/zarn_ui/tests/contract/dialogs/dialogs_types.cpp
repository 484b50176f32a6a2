// The dialog windows and their parts: the names the controllers and the views use.
#include "../module_contract.h"

namespace {

using zarn::test::ContractTable;

const ContractTable& DialogTypes() {
    static const ContractTable table = {
        {"FlatDialogWindow",
         "qml/FlatDialogWindow.qml",
         {"title", "text", "type", "showCheckbox", "makeNeverShowSecret", "largerWindow", "acknowledgeCheckbox",
          "okCheckboxString", "toggleNeverShowHeld", "visible"},
         {"accepted()", "checkboxConfirmed()"},
         {}},
        {"FlatInputWindow",
         "qml/FlatInputWindow.qml",
         {"type", "title", "text", "value", "showConfirmation", "escToNegate", "confirmationPreamble",
          "confirmationText", "acceptButtonText", "cancelButtonText", "negateButtonText", "showNegateButton",
          "showInputField", "visible"},
         {"accepted()", "cancelled()", "negated()"},
         {}},
        {"MessageBox", "qml/MessageBox.qml", {"text", "width", "height"}, {"close()"}, {}},
        {"AboutWindow",
         "qml/AboutWindow.qml",
         {"rootWindow", "version", "versionIdentifier", "logoSource", "showAcknowledgments", "innerBorderColor",
          "outerBorderColor", "textColor"},
         {"acknowledgementsClicked()"},
         {"open()"}},
        {"AcknowledgementsWindow", "qml/AcknowledgementsWindow.qml", {"acknowledgementText"}, {}, {}},
        {"DialogKind", "qml/DialogKind.qml", {"type", "iconSource", "tint"}, {}, {}},
        {"DialogIcon", "qml/DialogIcon.qml", {"source", "tint"}, {}, {}},
        {"SafeLinkOpener", "qml/SafeLinkOpener.qml", {"allowedSchemes"}, {}, {"open(QVariant)", "isAllowed(QVariant)"}},
    };
    return table;
}

}  // namespace

ZARN_UI_CONTRACT_TABLE(Dialogs, DialogTypes);
