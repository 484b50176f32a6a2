#pragma once
// The contract of the control module com.tallowmere.zarn_ui with the views:
// every type is reachable by resource URL and by import without a warning,
// carries the names the views use, is listed in the module's qmldir and is
// compiled ahead of time.
//
// Each issue that adds types keeps its own table in its own folder
// (contract/<label>/*.cpp) and registers it with ZARN_UI_CONTRACT_TABLE; the
// folder becomes one test program labelled <label>.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace zarn::test {

struct TypeContract {
    QString name;           // type name, the base name of its document
    QString path;           // document path relative to the module folder
    QStringList properties;  // property names the views read or set
    QStringList signalSignatures;  // normalised signal signatures
    QStringList methods;     // normalised signatures of QML functions
    // The type reads the `theme` of the document that places it.
    bool usesPlacersTheme = false;
};

using ContractTable = std::vector<TypeContract>;

// Every table registered in this program, in registration order.
std::vector<const ContractTable*>& RegisteredContractTables();

struct ContractTableRegistration {
    explicit ContractTableRegistration(const ContractTable& (*table)());
};

inline const QString kModuleUrl = QStringLiteral("qrc:/qt/qml/com/tallowmere/zarn_ui/");

void PrintTo(const TypeContract& type, std::ostream* out);

}  // namespace zarn::test

// The per-type suite (module_contract.cpp); each table instantiates it.
class ModuleTypeContract : public testing::TestWithParam<zarn::test::TypeContract> {};

// Registers `table` (a function returning a const ContractTable&) under `label`
// and instantiates the per-type tests over its rows.
#define ZARN_UI_CONTRACT_TABLE(label, table)                                                 \
    static const ::zarn::test::ContractTableRegistration label##_registration(&table);      \
    INSTANTIATE_TEST_SUITE_P(label, ModuleTypeContract, ::testing::ValuesIn(table()),         \
                             [](const ::testing::TestParamInfo<::zarn::test::TypeContract>& info) { \
                                 return info.param.name.toStdString();                       \
                             })
