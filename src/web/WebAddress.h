#pragma once

#include <QString>

// An address of the web definitions: a value without a scheme names a file inside the
// program's data folder (AppDataFolder); empty when it would lead outside it.
QString ResolveWebAddress(const QString &value);
// The same, with a warning naming the value when it is refused.
QString ResolveWebAddressOrWarn(const QString &value);
