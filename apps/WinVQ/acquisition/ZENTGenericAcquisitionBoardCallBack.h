#pragma once

// The receiver of the water-pump button's events (ZENTTNWPButton): 1 a short
// press, 2 a long press, 0 the button back at rest. The scanning sphere
// registers one with the board (ZENTGenericAcquisitionBoard::setListener)
// and keeps it alive while it is registered. Called on the user-interface
// thread.

class ZENTGenericAcquisitionBoardCallBack {
public:
    virtual ~ZENTGenericAcquisitionBoardCallBack() = default;

    virtual void boardEvent(int event) = 0;
};
