#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>

// clang reads a precompiled header lazily, so the widget and painting headers
// that most files of the program include cost a file nothing it does not use;
// g++ loads the whole header into every file, and there they would cost more
// than they save.
#if defined(__clang__)
#include <cmath>
#include <deque>
#include <set>
#include <unordered_map>

#include <QBrush>
#include <QColor>
#include <QDialog>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPointer>
#include <QPolygon>
#include <QRegion>
#include <QTransform>
#include <QVariant>
#include <QWidget>
#endif
