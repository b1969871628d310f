#include "ZENTProductName.h"

#include "ZENTString.h"

const ZENTString& getProductName()
{
    // Building the text neither logs nor throws (barring memory), so a
    // function-local static is safe here.
    static const ZENTString name("Vortaq 2");
    return name;
}
