#include "platform/gui/view.h"

CView::CView(const CRect& rect) : size(rect) {}

void CView::draw(CDrawContext*) {}
void CView::mouse(CDrawContext*, CPoint&) {}
bool CView::onWheel(CDrawContext*, const CPoint&, float) { return false; }

void CView::setViewSize(const CRect& rect)
{
    size = rect;
    setDirty(true);
}
