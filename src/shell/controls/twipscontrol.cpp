// What every control drawn on a screen shares: its box in twips, and how it
// places and scales itself when the window draws its twips anew.
#include "twipscontrol.h"

#include <QWidget>

TwipsControl::TwipsControl(QWidget *widget, Text text)
    : m_widget(widget), m_text(text)
{
}

void TwipsControl::setTwips(const TwipsBox &box)
{
    m_twips = box;
    place();
}

void TwipsControl::setTypeface(const Typeface &face)
{
    m_face = face;
    // The toolkit's ordinary font stays inherited unless it is drawn larger.
    if (m_text == Text::Shown && (face.family || scale() != 1.0))
        m_widget->setFont(fonts::make(face, scale()));
}

void TwipsControl::setMapping(const TwipsMapping &mapping)
{
    m_mapping = mapping;
    if (m_text == Text::Shown)
        m_widget->setFont(fontAt(scale()));
    place();
    m_widget->update();
}

QFont TwipsControl::fontAt(double scale) const
{
    return m_face.family || scale != 1.0 ? fonts::make(m_face, scale) : QFont();
}

QRect TwipsControl::boxAt(const TwipsMapping &mapping) const
{
    return twipsRect(m_twips.left, m_twips.top, m_twips.width, m_twips.height, mapping);
}

void TwipsControl::prepareMapping(const TwipsMapping &, const QRegion &, QImage &)
{
}

void TwipsControl::place()
{
    m_widget->setGeometry(boxAt(m_mapping));
}
