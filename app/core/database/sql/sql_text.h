#pragma once

#include <QString>
#include <QtGlobal>

namespace orvel {

// A statement's text built once, with a number no other text of the process has. The connection finds the
// statement it prepared from this text by that number, so a read run often (one row by its key, say)
// neither rebuilds its SQL nor hashes and compares kilobytes of it every time. Copies keep the number,
// as they keep the text.
class SqlText {
public:
    SqlText() = default;
    explicit SqlText(QString sql) : sql_(std::move(sql)), key_(nextKey()) {}

    const QString& sql() const { return sql_; }
    // 0 for an empty text only.
    quint64 key() const { return key_; }

private:
    static quint64 nextKey();

    QString sql_;
    quint64 key_ = 0;
};

} // namespace orvel
