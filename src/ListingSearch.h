#ifndef LISTINGSEARCH_H
#define LISTINGSEARCH_H

#include <QString>
#include <QStringList>

#include <memory>

class QTextDecoder;

// Searches a process listing as it arrives, holding one piece at a time:
// finds the first of the names, in list order, that occurs anywhere in the
// text, decoded with the local 8-bit code page up to its first NUL.
class ListingSearch
{
public:
    explicit ListingSearch(const QStringList &names);
    ~ListingSearch();

    void Feed(const QByteArray &bytes);

    // Index of the first name found, or -1.
    int FirstFound() const;

private:
    QStringList m_names;
    int m_longestName;
    std::unique_ptr<QTextDecoder> m_decoder;
    // The end of the text so far, where a name may begin that the next
    // piece completes.
    QString m_tail;
    int m_firstFound;
    bool m_reachedNul;
};

#endif // LISTINGSEARCH_H
