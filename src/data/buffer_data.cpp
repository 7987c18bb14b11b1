/*
 * Supplies the fallback texts and status helpers of rows, and makes rows by class name.
 * RegisterRowClass fills a map that CreateRowByClassName reads, so a class must be registered
 * before it is asked for.
 */
#include "data/buffer_data.h"

#include <map>
#include <string>

namespace {
const char* const kNotOverridden = "virtual function not overridden yet";

std::map<std::string, RowFactory>& Registry() {
    // Built on the first call, so registration during static initialization works in whatever
    // order the files are initialized.
    static std::map<std::string, RowFactory> registry;
    return registry;
}
} // namespace

CBufferDataObject::~CBufferDataObject() = default;

QString CBufferDataObject::GetFieldText(int field) const {
    (void)field;
    return QString::fromLatin1(kNotOverridden);
}

QString CBufferDataObject::GetDataName() const { return QString::fromLatin1(kNotOverridden); }

char ChangeStatus(const CBufferDataObject* oldRow, const CBufferDataObject* newRow) {
    // The new row decides when both are given.
    if (newRow)
        return newRow->m_cStatus;
    if (oldRow)
        return oldRow->m_cStatus;
    return CBufferDataObject::kUnchanged;
}

QString UnknownStatusText(char status) {
    return QStringLiteral("Unknown m_cStatus: [") + QChar::fromLatin1(status) + QLatin1Char(']');
}

bool RegisterRowClass(const char* className, RowFactory factory) {
    // A second registration of a name returns false and keeps the first factory.
    return Registry().emplace(className, factory).second;
}

CBufferDataObject* CreateRowByClassName(const QString& className) {
    if (className == QLatin1String("CBufferDataObject"))
        return new CBufferDataObject();
    const auto it = Registry().find(className.toStdString());
    return it == Registry().end() ? nullptr : it->second();
}
