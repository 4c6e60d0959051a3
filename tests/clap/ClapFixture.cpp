/*
 * Opens the built module once per test suite into a shared static. For ClapFixture tests, a fresh
 * instance on a fresh host is made before each test and destroyed after it, so module() is valid
 * only between SetUpTestSuite and TearDownTestSuite.
 */
#include "clap/ClapFixture.h"

std::unique_ptr<ClapTestModule> ClapModuleFixture::sharedModule;

void ClapModuleFixture::SetUpTestSuite()
{
    sharedModule = std::make_unique<ClapTestModule> (ClapTestModule::builtModulePath());
}

void ClapModuleFixture::TearDownTestSuite()
{
    sharedModule.reset();
}

void ClapFixture::SetUp()
{
    ASSERT_TRUE (module().isLoaded()) << module().loadError();
    instance = std::make_unique<ClapTestInstance> (module(), host);
    ASSERT_TRUE (instance->isReady());
}

void ClapFixture::TearDown()
{
    // The instance is destroyed here, before the module is closed at the end of the suite.
    instance.reset();
}

double ClapFixture::normalised (const clap_param_info& info, double value)
{
    // Maps the value linearly into 0..1: for example, 12 with min 0 and max 48 gives 0.25. If max
    // is not above min, it returns 0 instead of dividing by zero.
    return info.max_value > info.min_value ? (value - info.min_value) / (info.max_value - info.min_value) : 0.0;
}

int ClapFixture::indexOfParameterNamed (const std::string& name) const
{
    for (std::uint32_t i = 0; i < instance->parameterCount(); ++i)
        if (name == instance->parameterInfo (i).name)
            return (int) i;

    // Returns -1 when no name matches; if two names are the same, the lower index wins.
    return -1;
}
