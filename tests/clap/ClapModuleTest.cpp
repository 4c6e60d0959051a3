/*
 * Inspects the loaded module as a host first sees it: its file name, exported symbols, entry
 * version, factories and plugin descriptor. It then checks how the plugin factory answers bad
 * create requests and whether two instances work side by side. All tests use the suite's shared
 * module plus their own ClapTestHost objects.
 */
#include "clap/ClapFixture.h"

#include <cstring>

using ClapModuleTest = ClapModuleFixture;

TEST_F (ClapModuleTest, ModuleIsNamedForHostsAndExportsOnlyItsEntry)
{
    ASSERT_TRUE (module().isLoaded()) << module().loadError();
    const std::string path = ClapTestModule::builtModulePath();
    // Takes the text after the last '/'. A path with no '/' yields the whole path, because rfind
    // gives npos and adding one wraps it to 0.
    EXPECT_EQ (path.substr (path.rfind ('/') + 1), "KIV-Beat.clap");
    EXPECT_NE (module().findSymbol ("clap_entry"), nullptr);
    // createPluginFilter must not be exported, either under its plain name or in its C++-mangled
    // form.
    EXPECT_EQ (module().findSymbol ("createPluginFilter"), nullptr);
    EXPECT_EQ (module().findSymbol ("_Z18createPluginFilterv"), nullptr);
}

TEST_F (ClapModuleTest, EntryIsOfTheOneDotTwoAbiAndGivesOnlyThePluginFactory)
{
    ASSERT_TRUE (module().isLoaded()) << module().loadError();
    const auto& entry = module().getEntry();

    // The entry must declare ABI 1.2.
    EXPECT_EQ (entry.clap_version.major, 1u);
    EXPECT_EQ (entry.clap_version.minor, 2u);
    EXPECT_NE (entry.get_factory (CLAP_PLUGIN_FACTORY_ID), nullptr);
    // Only the plugin factory id gets an answer; another factory id, an empty id and null all give
    // null.
    EXPECT_EQ (entry.get_factory ("clap.preset-discovery-factory"), nullptr);
    EXPECT_EQ (entry.get_factory (""), nullptr);
    EXPECT_EQ (entry.get_factory (nullptr), nullptr);
}

TEST_F (ClapModuleTest, FactoryDescribesOneInstrumentAndSampler)
{
    ASSERT_TRUE (module().isLoaded()) << module().loadError();
    const auto& factory = module().getFactory();
    ASSERT_EQ (factory.get_plugin_count (&factory), 1u);

    const auto* descriptor = factory.get_plugin_descriptor (&factory, 0);
    ASSERT_NE (descriptor, nullptr);
    EXPECT_EQ (descriptor->clap_version.major, 1u);
    EXPECT_STREQ (descriptor->id, "com.kivorasoundworks.kivbeat");
    EXPECT_STREQ (descriptor->name, "KIV-Beat");
    EXPECT_STREQ (descriptor->vendor, "KIV-Kivora Soundworks");
    EXPECT_STREQ (descriptor->version, "2.9.1");

    std::vector<std::string> features;
    // features is a null-terminated array, walked until the null entry; a null array yields no
    // features.
    for (auto* f = descriptor->features; f != nullptr && *f != nullptr; ++f)
        features.emplace_back (*f);

    EXPECT_EQ (features, (std::vector<std::string> { "instrument", "sampler" }));
    // Index 1 is past the only plugin, so it gives null.
    EXPECT_EQ (factory.get_plugin_descriptor (&factory, 1), nullptr);
}

TEST_F (ClapModuleTest, FactoryRefusesUnknownIdsMissingHostsAndOlderAbis)
{
    ASSERT_TRUE (module().isLoaded()) << module().loadError();
    const auto& factory = module().getFactory();
    const auto* id = factory.get_plugin_descriptor (&factory, 0)->id;

    ClapTestHost host;
    EXPECT_EQ (factory.create_plugin (&factory, host.getHost(), "com.example.other"), nullptr);
    EXPECT_EQ (factory.create_plugin (&factory, host.getHost(), nullptr), nullptr);
    // A missing host, like an unknown or null id, yields no plugin.
    EXPECT_EQ (factory.create_plugin (&factory, nullptr, id), nullptr);

    clap_host preRelease = *host.getHost();
    // A host that declares version 0.19.0 is refused.
    preRelease.clap_version = { 0, 19, 0 };
    EXPECT_EQ (factory.create_plugin (&factory, &preRelease, id), nullptr);
}

TEST_F (ClapModuleTest, InstancesCanBeCreatedSideBySideAndDestroyedInAnyOrder)
{
    ASSERT_TRUE (module().isLoaded()) << module().loadError();
    ClapTestHost firstHost, secondHost;
    auto first = std::make_unique<ClapTestInstance> (module(), firstHost);
    auto second = std::make_unique<ClapTestInstance> (module(), secondHost);
    ASSERT_TRUE (first->isReady());
    ASSERT_TRUE (second->isReady());

    // Destroying the instance created first while the second lives must leave the second fully
    // usable.
    first.reset();
    EXPECT_EQ (second->parameterCount(), 2194u);
    ClapTestInputEvents in;
    ClapTestOutputEvents out;
    ASSERT_TRUE (second->start());
    EXPECT_EQ (second->process (64, in, out), CLAP_PROCESS_CONTINUE);
}
