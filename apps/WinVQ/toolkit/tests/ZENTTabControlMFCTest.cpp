// The platform layer's tab control: a type with no base and no behaviour,
// deleted through a pointer to it.
#include "ZENTTabControlMFC.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

namespace {

TEST(ZENTTabControlMFC, IsAPolymorphicTypeWithNothingButItsDestructor)
{
    EXPECT_TRUE(std::is_polymorphic_v<ZENTTabControlMFC>);
    EXPECT_TRUE(std::has_virtual_destructor_v<ZENTTabControlMFC>);
    EXPECT_EQ(sizeof(ZENTTabControlMFC), sizeof(void*)) << "no fields";

    class Derived : public ZENTTabControlMFC {
    public:
        explicit Derived(bool& deleted)
            : m_deleted(deleted)
        {
        }
        ~Derived() override { m_deleted = true; }

    private:
        bool& m_deleted;
    };
    bool deleted = false;
    std::unique_ptr<ZENTTabControlMFC> control = std::make_unique<Derived>(deleted);
    control.reset();
    EXPECT_TRUE(deleted) << "the virtual destructor reaches the derived class";
}

} // namespace
