/*
 * Default event handlers that do nothing and take no wheel step; a new rectangle marks the view
 * for drawing again.
 */
#include "platform/gui/view.h"

CView::CView(const CRect& rect) : size(rect) {}

void CView::draw(CDrawContext*) {}
void CView::mouse(CDrawContext*, CPoint&) {}
void CView::onMouseMoved(CDrawContext*, const PointerState&) {}
void CView::onMouseUp(CDrawContext*, const PointerState&) {}
bool CView::onWheel(CDrawContext*, const CPoint&, float) { return false; }

void CView::setViewSize(const CRect& rect)
{
    size = rect;
    setDirty(true);
}
