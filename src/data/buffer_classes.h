#pragma once
// Creation of buffers by class name, as rows are made by theirs
// (CreateRowByClassName): every buffer class of this library.
#include <QString>
#include <QStringList>

class CBuffer;

// A new buffer of that class made with its default constructor (no
// connection, no keys), or nullptr for an unknown name. The caller owns it.
CBuffer* CreateBufferByClassName(const QString& className);
// The names CreateBufferByClassName knows, "CBuffer" first.
QStringList BufferClassNames();
