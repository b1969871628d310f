// WinVQ: the ultrasonic scanner's main program.

#include "WinVQProgram.h"

int main()
{
    return runWinVQProgram();
}
