#include "module_contract.h"

#include <QFile>
#include <QLoggingCategory>
#include <QMetaMethod>
#include <QMetaObject>
#include <QMutex>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QRegularExpression>
#include <cstddef>
#include <memory>
#include <set>

#include "tests/support/quick/qml_test_environment.h"

namespace zarn::test {

std::vector<const ContractTable*>& RegisteredContractTables() {
    static std::vector<const ContractTable*> tables;
    return tables;
}

void PrintTo(const TypeContract& type, std::ostream* out) { *out << type.name.toStdString(); }

ContractTableRegistration::ContractTableRegistration(const ContractTable& (*table)()) {
    RegisteredContractTables().push_back(&table());
}

}  // namespace zarn::test

namespace {

using zarn::test::kModuleUrl;
using zarn::test::TypeContract;

QUrl DocumentUrl(const TypeContract& type) { return QUrl(kModuleUrl + type.path); }

// An engine set up like the program's, with a `theme` in its root context for
// the types that read their placer's theme.
class ModuleEngine {
public:
    ModuleEngine() {
        zarn::test::AddProgramImportPath(engine_);
        QQmlComponent themeComponent(&engine_, QUrl(kModuleUrl + "qml/ZarnTheme.qml"));
        theme_.reset(themeComponent.create());
        placerContext_ = std::make_unique<QQmlContext>(engine_.rootContext());
        placerContext_->setContextProperty(QStringLiteral("theme"), theme_.get());
    }

    QQmlEngine& engine() { return engine_; }
    QQmlContext* ContextFor(const TypeContract& type) {
        return type.usesPlacersTheme ? placerContext_.get() : engine_.rootContext();
    }

    std::unique_ptr<QObject> Create(QQmlComponent& component, const TypeContract& type) {
        std::unique_ptr<QObject> object(component.create(ContextFor(type)));
        EXPECT_TRUE(object) << type.name.toStdString() << ": " << component.errorString().toStdString();
        return object;
    }

    std::unique_ptr<QObject> CreateByUrl(const TypeContract& type) {
        QQmlComponent component(&engine_, DocumentUrl(type));
        return Create(component, type);
    }

    std::unique_ptr<QObject> CreateByImport(const TypeContract& type) {
        QQmlComponent component(&engine_);
        component.setData(QStringLiteral("import com.tallowmere.zarn_ui 1.0\n%1 {}\n").arg(type.name).toUtf8(),
                          QUrl(QStringLiteral("file:///zarn_ui_contract/%1Holder.qml").arg(type.name)));
        return Create(component, type);
    }

private:
    QQmlEngine engine_;
    std::unique_ptr<QObject> theme_;
    std::unique_ptr<QQmlContext> placerContext_;
};

TEST_P(ModuleTypeContract, IsMadeByResourceUrlAndByImportWithoutWarning) {
    ModuleEngine engine;
    EXPECT_TRUE(engine.CreateByUrl(GetParam()));
    EXPECT_TRUE(engine.CreateByImport(GetParam()));
}

TEST_P(ModuleTypeContract, CarriesTheNamesTheViewsUse) {
    ModuleEngine engine;
    const TypeContract& type = GetParam();
    const std::unique_ptr<QObject> object = engine.CreateByImport(type);
    ASSERT_TRUE(object);
    const QMetaObject* meta = object->metaObject();
    for (const QString& property : type.properties) {
        EXPECT_GE(meta->indexOfProperty(property.toUtf8().constData()), 0) << "property " << property.toStdString();
    }
    for (const QString& signature : type.signalSignatures) {
        const QByteArray normalised = QMetaObject::normalizedSignature(signature.toUtf8().constData());
        EXPECT_GE(meta->indexOfSignal(normalised.constData()), 0) << "signal " << signature.toStdString();
    }
    for (const QString& signature : type.methods) {
        const QByteArray normalised = QMetaObject::normalizedSignature(signature.toUtf8().constData());
        const int index = meta->indexOfMethod(normalised.constData());
        EXPECT_GE(index, 0) << "function " << signature.toStdString();
        if (index >= 0) {
            // QML functions are invokable slots.
            EXPECT_NE(meta->method(index).methodType(), QMetaMethod::Signal) << signature.toStdString();
        }
    }
}

// Messages of the QML disk cache while alive (the category is switched on).
class DiskCacheLog {
public:
    DiskCacheLog() {
        QLoggingCategory::setFilterRules(QStringLiteral("qt.qml.diskcache.debug=true"));
        active_ = this;
        previous_ = qInstallMessageHandler(&DiskCacheLog::Handle);
    }
    ~DiskCacheLog() {
        qInstallMessageHandler(previous_);
        active_ = nullptr;
        QLoggingCategory::setFilterRules(QStringLiteral("qt.qml.diskcache.debug=false"));
    }
    QStringList Lines() {
        QMutexLocker lock(&mutex_);
        return lines_;
    }

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (active_ && context.category && QByteArray(context.category) == "qt.qml.diskcache") {
            QMutexLocker lock(&active_->mutex_);
            active_->lines_ << message;
            return;
        }
        if (active_ && active_->previous_) active_->previous_(type, context, message);
    }

    static inline DiskCacheLog* active_ = nullptr;
    QtMessageHandler previous_ = nullptr;
    QMutex mutex_;
    QStringList lines_;
};

// A document that was not compiled ahead of time is compiled at run time and
// the disk cache says so ("Error loading ... from disk cache").
TEST_P(ModuleTypeContract, IsCompiledAheadOfTime) {
    DiskCacheLog log;
    {
        ModuleEngine engine;
        engine.CreateByUrl(GetParam());
        engine.CreateByImport(GetParam());
    }
    for (const QString& line : log.Lines()) {
        EXPECT_FALSE(line.contains(QStringLiteral("com/tallowmere/zarn_ui"))) << line.toStdString();
    }
}

QStringList ReadLines(const QString& resource) {
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
    return lines;
}

TEST(ModuleRecord, QmldirHasTheSixHeaderLinesThenOneLinePerType) {
    const QStringList lines = ReadLines(QStringLiteral(":/qt/qml/com/tallowmere/zarn_ui/qmldir"));
    const QStringList header = {
        QStringLiteral("module com.tallowmere.zarn_ui"),
        QStringLiteral("linktarget zarn_uiplugin"),
        QStringLiteral("optional plugin zarn_uiplugin"),
        QStringLiteral("classname com_tallowmere_zarn_uiPlugin"),
        QStringLiteral("typeinfo zarn_ui.qmltypes"),
        QStringLiteral("prefer :/qt/qml/com/tallowmere/zarn_ui/"),
    };
    ASSERT_GE(lines.size(), header.size());
    EXPECT_EQ(lines.mid(0, header.size()), header);

    // Every line after the header names one type: "<Name> 1.0 <path>", the
    // name being the base name of the document.
    static const QRegularExpression typeLine(
        QStringLiteral(R"(^([A-Z][A-Za-z0-9]*) 1\.0 (qml/(?:(?:atoms|molecules|organisms)/)?([A-Za-z0-9]+)\.qml)$)"));
    std::set<QString> listed;
    for (const QString& line : lines.mid(header.size())) {
        const QRegularExpressionMatch match = typeLine.match(line);
        EXPECT_TRUE(match.hasMatch()) << "not a type line: " << line.toStdString();
        if (!match.hasMatch()) continue;
        EXPECT_EQ(match.captured(1), match.captured(3)) << line.toStdString();
        EXPECT_TRUE(listed.insert(match.captured(1) + " " + match.captured(2)).second) << "twice: " << line.toStdString();
    }
    for (const zarn::test::ContractTable* table : zarn::test::RegisteredContractTables()) {
        for (const TypeContract& type : *table) {
            EXPECT_TRUE(listed.count(type.name + " " + type.path)) << "qmldir lacks " << type.name.toStdString();
        }
    }
    // Every document of the module's CMake lists, and nothing else, is a type.
    EXPECT_EQ(listed.size(), std::size_t{ZARN_UI_TYPE_COUNT});
}

TEST(ModuleRecord, EachQmlFolderHasAPreferOnlyQmldir) {
    for (const QString& folder : {QStringLiteral("qml/"), QStringLiteral("qml/atoms/"), QStringLiteral("qml/molecules/"),
                                 QStringLiteral("qml/organisms/")}) {
        EXPECT_EQ(ReadLines(QStringLiteral(":/qt/qml/com/tallowmere/zarn_ui/") + folder + QStringLiteral("qmldir")),
                  QStringList{QStringLiteral("prefer :/qt/qml/com/tallowmere/zarn_ui/")})
            << folder.toStdString();
    }
}

}  // namespace
