#pragma once

// Tests of the built KIV-Beat.clap through a host of our own: the module is opened once per test
// suite, as a host keeps it open, and each test of ClapFixture gets a fresh host and instance.
#include "clap/ClapTestInstance.h"

#include <gtest/gtest.h>

#include <memory>

class ClapModuleFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    static const ClapTestModule& module() { return *sharedModule; }

private:
    static std::unique_ptr<ClapTestModule> sharedModule;
};

class ClapFixture : public ClapModuleFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    /** A value in the 0..1 form the VST3 shows. */
    static double normalised (const clap_param_info& info, double value);

    /** The index of the parameter with that name in the host's list, or -1. */
    int indexOfParameterNamed (const std::string& name) const;

    ClapTestHost host;
    std::unique_ptr<ClapTestInstance> instance;
};
