#ifndef COMBOXBTN_H
#define COMBOXBTN_H

#include <QComboBox>
#include <QPixmap>

class QEvent;
class QPaintEvent;

// A combo box drawn as an image button: a click on its read-only text field
// opens the list, and the image changes while the pointer is over it.
class ComBoxBtn : public QComboBox
{
    Q_OBJECT

public:
    explicit ComBoxBtn(QWidget *parent = nullptr);

    void setPixmaps(const QString &normalPath, const QString &hoverPath);

public slots:
    void popupTop();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_spareFlag; // set, never read
    bool m_hovered;
    int m_spareValue; // set, never read
    QPixmap m_normalPixmap;
    QPixmap m_hoverPixmap;
};

#endif // COMBOXBTN_H
