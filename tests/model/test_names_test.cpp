// ctest lists every case of a parameterised test under the name its generator gives;
// gtest's default, the case's index, makes ctest append a byte dump of the parameter,
// padding and pointers included, so the names would change from one build to the next.
#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ParameterisedTests, NameEveryCaseByWhatItIs)
{
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const ::testing::TestInfo& test = *suite.GetTestInfo(t);
            if (test.value_param() == nullptr) {
                continue;
            }
            const std::string name = test.name();
            const std::string last = name.substr(name.rfind('/') + 1);
            EXPECT_NE(last.find_first_not_of("0123456789"), std::string::npos)
                << suite.name() << "." << name << " is named by its index";
        }
    }
}

}  // namespace
