#include "reports/zoom.h"

void Zoom::zoomIn()
{
    m_canZoomIn = m_canZoomOut = true;
    if (m_factor < 2.0f)
        m_factor += 0.1f;
    else
        m_canZoomIn = false;
}

void Zoom::zoomOut()
{
    m_canZoomIn = m_canZoomOut = true;
    if (m_factor > 0.5f)
        m_factor -= 0.1f;
    else
        m_canZoomOut = false;
}

void Zoom::natural()
{
    m_canZoomIn = m_canZoomOut = true;
    m_factor = 1.0f;
}
