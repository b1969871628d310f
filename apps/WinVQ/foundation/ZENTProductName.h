#pragma once

// The product's name, "Vortaq 2": the name of its folders under the
// all-users data and documents folders, and part of its texts. Made on first
// use; lives for the whole program.

class ZENTString;

const ZENTString& getProductName();
