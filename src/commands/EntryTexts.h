#pragma once

#include "document/EntryList.h"
#include "formats/EntryText.h"

#include <QStringList>

#include <functional>
#include <utility>

// The texts of a list, row by row, seen where they lie: the repairs read a
// million entries of the shown list this way without copying one. A text is
// valid as long as the list it comes from stays as it is.
class EntryTexts {
public:
    using TextOf = std::function<EntryText(int row)>;

    EntryTexts(int count, TextOf textOf) : m_count(count), m_textOf(std::move(textOf)) {}

    // The texts must outlive the view.
    static EntryTexts of(const QStringList &texts)
    {
        return EntryTexts(int(texts.size()), [&texts](int row) { return EntryText(texts.at(row)); });
    }
    static EntryTexts of(const EntryList &list)
    {
        return EntryTexts(list.count(), [&list](int row) { return list.textView(row); });
    }

    int count() const { return m_count; }
    EntryText at(int row) const { return m_textOf(row); }

private:
    int m_count;
    TextOf m_textOf;
};
