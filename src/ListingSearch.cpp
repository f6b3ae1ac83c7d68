/*
 * Finds the earliest listed name in a listing that arrives in pieces. Each Feed decodes its piece
 * with one stateful locale decoder, puts the kept tail of earlier text in front, and rechecks only
 * the names before the best found so far. Once a piece holds a NUL, its later bytes and every
 * later piece are ignored.
 */
#include "ListingSearch.h"

#include <QTextCodec>
#include <QTextDecoder>

#include <algorithm>

ListingSearch::ListingSearch(const QStringList &names)
    : m_names(names)
    , m_longestName(0)
    , m_decoder(QTextCodec::codecForLocale()->makeDecoder())
    , m_firstFound(-1)
    , m_reachedNul(false)
{
    for (const QString &name : names)
        m_longestName = std::max(m_longestName, int(name.size()));
}

ListingSearch::~ListingSearch() = default;

void ListingSearch::Feed(const QByteArray &bytes)
{
    if (m_reachedNul || bytes.isEmpty())
        return;
    const int nul = bytes.indexOf('\0');
    m_reachedNul = nul >= 0;
    // The decoder keeps state, so a multibyte character split across two pieces still decodes
    // whole.
    const QString text = m_tail + m_decoder->toUnicode(bytes.constData(), m_reachedNul ? nul : bytes.size());

    // A name later in the list can no longer change the result.
    const int searched = m_firstFound < 0 ? int(m_names.size()) : m_firstFound;
    for (int i = 0; i < searched; ++i) {
        if (text.indexOf(m_names.at(i), 0, Qt::CaseSensitive) != -1) {
            m_firstFound = i;
            break;
        }
    }
    // Keeps the longest length minus one: with a longest name of 14, a name split 13 + 1 across
    // pieces is still found. A whole name inside the tail was already seen.
    m_tail = text.right(std::max(0, m_longestName - 1));
}

int ListingSearch::FirstFound() const
{
    return m_firstFound;
}
