// TBoxHolder: where a caller of the project layer shows the library's
// message boxes, seen from the layer.
//
// The layer prints nothing; it only says, around the reads of one device,
// that the boxes those reads raise are held back (Hold) and afterwards
// whether they are to be shown (Release(true): the device failed, the boxes
// explain it) or dropped (Release(false): the layer reports their cause
// itself, such as a finding). The tool's box printer implements it.
#ifndef VARNOK_PROJECT_BOXHOLDER_H
#define VARNOK_PROJECT_BOXHOLDER_H

class TBoxHolder {
public:
    virtual ~TBoxHolder() = default;

    virtual void Hold() = 0;
    // Ends a Hold(): the boxes held back are shown (bShow) or dropped.
    virtual void Release(bool bShow) = 0;

protected:
    TBoxHolder() = default;
    TBoxHolder(const TBoxHolder&) = default;
    TBoxHolder& operator=(const TBoxHolder&) = default;
};

#endif
