// Every row of the product's class registry table makes an object of its
// concrete class, in the program's surroundings: the product's system INI
// file in a program folder, the headless display, and the program's
// registry answering the requests that the constructors make.
#include "WinVQStartFixture.h"

#include "ZENTControlRR.h"
#include "ZENTTypeName.h"
#include "ZENTVQSystemINIFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;

class ZENTGlobalClassFactoryMFCObjects : public StartFixture {
protected:
    void SetUp() override
    {
        StartFixture::SetUp();
        // The product's system INI file, as the program reads it at start-up.
        WinVQTest::removeSystemINI();
        ZENTVQSystemINIFile* file = ZENTVQSystemINIFile::getInstance();
        file->setFileName(ZENTString(outside::path::toDriveForm(m_program) + "\\ini_files\\WinVQSystem.eini"));
        file->setIsReadOnly(true);
        ASSERT_TRUE(file->load());
    }

    void TearDown() override
    {
        // The render-request controls among the rows started the render
        // thread; it ends while the registry still answers its requests.
        ZENTControlRR::destroyArbitrator();
        StartFixture::TearDown();
    }

    static std::string typeNameOf(const ZENTObject& object)
    {
        std::string name;
        getRunTimeTypeName(typeid(object)).toStdString(name);
        return name;
    }
};

TEST_F(ZENTGlobalClassFactoryMFCObjects, EveryRowMakesANewObjectOfItsConcreteClass)
{
    ::ZENTGlobalClassFactoryMFC table;
    // The factories first: the constructors' own requests walk the
    // program's registry.
    std::vector<ZENTAbstractClassFactory*> factories;
    table.resetIterator();
    while (ZENTAbstractClassFactory* factory = table.getNextFactory()) {
        factories.push_back(factory);
    }
    ASSERT_EQ(table.getFactoryCount(), factories.size());
    for (ZENTAbstractClassFactory* factory : factories) {
        SCOPED_TRACE(factory->getName());
        std::unique_ptr<ZENTObject> first(factory->create());
        std::unique_ptr<ZENTObject> second(factory->create());
        ASSERT_NE(nullptr, first);
        ASSERT_NE(nullptr, second);
        EXPECT_NE(first.get(), second.get());
        const ZENTObject& firstObject = *first;
        const ZENTObject& secondObject = *second;
        EXPECT_EQ(typeid(firstObject), typeid(secondObject));
        // The factory's type names the class it makes.
        const std::string factoryType = typeNameOf(*factory);
        const std::string made = typeNameOf(*first).substr(std::string("class ").size());
        EXPECT_EQ(0u, factoryType.find("class ZENTAbstractClassFactoryT<" + made)) << factoryType << " made " << made;
    }
}

} // namespace

} // namespace WINVQ_TEST_FILE
