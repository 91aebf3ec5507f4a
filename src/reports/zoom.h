#pragma once

// `SkalaWydruku` of a preview: the factor pages are drawn at, 1 at natural size, changed in steps
// of 0.1 between 0.5 and 2.0 in single precision (so ten steps from 1 reach 2.0 and the
// eleventh is refused). A refused step disables its button until another button is pressed.
class Zoom
{
public:
    float factor() const { return m_factor; }
    bool canZoomIn() const { return m_canZoomIn; }
    bool canZoomOut() const { return m_canZoomOut; }

    void zoomIn();
    void zoomOut();
    void natural();

private:
    float m_factor = 1.0f;
    bool m_canZoomIn = true;
    bool m_canZoomOut = true;
};
