#pragma once

// The measures of one generated defect rectangle, as the evaluation tools
// export them: the longer and the shorter side and the area in millimetres,
// and the centre along U and V in millimetres.

struct ZENTVQDefectRecord {
    double length = 0.0; // mm, the longer side
    double width = 0.0; // mm, the shorter side
    double area = 0.0; // mm2
    double centreU = 0.0; // mm
    double centreV = 0.0; // mm
};
