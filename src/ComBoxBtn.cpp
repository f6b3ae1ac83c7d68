#include "ComBoxBtn.h"

#include "ComboBoxDelegate.h"
#include "PopupLineEdit.h"

#include <QPainter>

ComBoxBtn::ComBoxBtn(QWidget *parent)
    : QComboBox(parent)
{
    m_spareFlag = false;
    m_hovered = false;
    m_spareValue = 22;
    setCursor(Qt::PointingHandCursor);

    PopupLineEdit *edit = new PopupLineEdit(this);
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignCenter);
    setLineEdit(edit);
    connect(edit, SIGNAL(clicked()), this, SLOT(popupTop()));

    setItemDelegate(new ComboBoxDelegate(this));
    setMaxVisibleItems(20);
}

// The normal image is the button, so no layout may stretch it.
void ComBoxBtn::setPixmaps(const QString &normalPath, const QString &hoverPath)
{
    m_normalPixmap = QPixmap(normalPath);
    m_hoverPixmap = QPixmap(hoverPath);
    setFixedSize(m_normalPixmap.width(), m_normalPixmap.height());
    setStyleSheet(QStringLiteral("QComboBox{background:transparent;padding:0px;font-size:22px;color:#fff;}"));
}

// A single entry leaves nothing to choose.
void ComBoxBtn::popupTop()
{
    if (count() > 1)
        showPopup();
}

// A disabled button shows no hover.
void ComBoxBtn::enterEvent(QEvent *event)
{
    QComboBox::enterEvent(event);
    if (isEnabled()) {
        m_hovered = true;
        update();
    }
}

void ComBoxBtn::leaveEvent(QEvent *event)
{
    QComboBox::leaveEvent(event);
    m_hovered = false;
    update();
}

// The image goes over the combo box at its own size, not scaled to the widget.
void ComBoxBtn::paintEvent(QPaintEvent *event)
{
    QComboBox::paintEvent(event);
    if (m_normalPixmap.isNull())
        return;
    QPainter painter(this);
    const QPixmap &chosen = m_hovered ? m_hoverPixmap : m_normalPixmap;
    painter.drawPixmap(QRect(0, 0, chosen.width(), chosen.height()), chosen, QRect());
}
