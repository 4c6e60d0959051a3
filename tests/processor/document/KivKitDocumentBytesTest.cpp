#include "model/KivConstants.h"
#include "model/KivKitShape.h"
#include "model/params/KivParamIds.h"
#include "processor/KivPropertiesBase.h"
#include "processor/document/KivKitDocumentWriter.h"
#include "processor/sfz/SfzImporter.h"
#include "support/ActionMessageLog.h"
#include "support/KivAudioFixtures.h"
#include "support/KivStateRig.h"
#include "support/SfzKit.h"

#include <gtest/gtest.h>

#include <juce_cryptography/juce_cryptography.h>

#include <memory>

// Pins the exact bytes of the kit document for a table of kits, so that any rework of how the
// pad and mapping fields are listed, written or listened to can prove it changed nothing a kit
// file shows. The digests were taken from the writer before that rework; a difference here means
// saved kits would change, which is never intended by a refactor.
namespace
{
    struct Digest
    {
        int length;
        const char* md5;
    };

    // Sample paths live in a scratch folder whose name changes per run; it is replaced by a
    // fixed word before the digest is taken.
    juce::String documentText (Params& params, IKivSampler& sampler, const juce::File& scratch = {})
    {
        const KivPropertiesBase settings { juce::File() };
        auto text = KivKitDocumentWriter (params, sampler, settings).createStateXml ({}, {})->toString();

        if (scratch != juce::File())
            text = text.replace (scratch.getFullPathName(), "SCRATCH").replace (scratch.getFileName(), "SCRATCH");

        return text;
    }

    void expectDigest (const juce::String& text, const Digest& expected, const char* kit)
    {
        const auto md5 = juce::MD5 (text.toUTF8()).toHexString();
        EXPECT_EQ ((int) text.getNumBytesAsUTF8(), expected.length) << kit;
        EXPECT_EQ (md5, juce::String (expected.md5)) << kit;
    }

    // A value for parameter number k that is neither its default nor an end of its range for
    // most parameters, spread over the range without a pattern that a swapped pair could hide in.
    float spreadValue (int k)
    {
        const auto x = 0.1 + 0.6180339887 * (double) k;
        return (float) (x - std::floor (x));
    }

    class KitDocumentBytes : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()    { rig = std::make_unique<KivStateRig>(); }
        static void TearDownTestSuite() { rig.reset(); }

        void SetUp() override { rig->reset(); }

        static inline std::unique_ptr<KivStateRig> rig;
    };

    TEST_F (KitDocumentBytes, DefaultKit)
    {
        expectDigest (documentText (rig->params, rig->sampler), { 440308, "5c16066375b0f89b147ed46299e5981d" }, "default");
    }

    TEST_F (KitDocumentBytes, KitWithEveryPadAndMappingFieldEdited)
    {
        int k = 0;

        for (auto* parameter : rig->params.createdParameters)
        {
            int pad = -1, mapping = -1;
            const auto id = parameter->getParameterID();

            if (parseMappingParameterId (id, pad, mapping) || parsePadParameterId (id, pad))
                parameter->setValueNotifyingHost (spreadValue (k++));
        }

        for (int p = 0; p < KivKitShape::numPads; p += 7)
        {
            auto& pad = rig->sampler.getPad (p);
            pad.name = "Pad " + juce::String (p) + " \xc3\xa9";
            pad.colour = 0xff102030u + (juce::uint32) p;
            pad.numMappings = 1 + p % KivKitShape::mappingsPerPad;

            auto& mapping = rig->sampler.getMapping (p, p % KivKitShape::mappingsPerPad);
            mapping.slicePoints.addArray ({ 0.125f, 0.5f, 0.75f });

            auto& band = mapping.eqBands.getReference (1);
            band.setEnabled (true);
            band.setType (2);
            band.setGain (4.5f);
            band.setFrequency (2500.0f);
            band.setQ (1.5f);
        }

        ActionMessageLog::deliverPending();
        expectDigest (documentText (rig->params, rig->sampler), { 1942303, "e7e0f3aceb748238b24df2105e133f3e" }, "fully edited");
    }

    TEST (KitDocumentBytesSfz, KitImportedFromSfz)
    {
        const auto scratch = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                 .getChildFile ("kivbeat-bytes-" + juce::Uuid().toString());

        for (auto name : { "inst/kick.wav", "inst/snare.wav", "inst/hat.wav" })
        {
            const auto file = scratch.getChildFile (name);
            file.getParentDirectory().createDirectory();
            juce::WavAudioFormat wav;
            ASSERT_TRUE (KivAudioFixtures::writeAudio (file, wav, KivAudioFixtures::makeTones (1, 4000, 44100.0), 44100.0, 16));
        }

        const auto sfz = scratch.getChildFile ("inst/kit.sfz");
        sfz.replaceWithText ("<global> volume=-3\n"
                             "<group> ampeg_attack=0.01 ampeg_release=0.4\n"
                             "<region> sample=kick.wav key=36 lovel=1 hivel=80 pan=-20 tune=15\n"
                             "<region> sample=kick.wav key=36 lovel=81 hivel=127 volume=2\n"
                             "<region> sample=snare.wav key=38 offset=100 end=3000 loop_mode=loop_continuous cutoff=2000 fil_type=lpf_2p\n"
                             "<region> sample=hat.wav key=42 transpose=2 group=1 off_by=1\n");

        auto kit = std::make_unique<SfzKit>();
        SfzImporter importer (kit->params, kit->sampler);
        ASSERT_TRUE (importer.importFile (sfz).wasOk());
        ActionMessageLog::deliverPending();

        expectDigest (documentText (kit->params, kit->sampler, scratch), { 440900, "9cda25ab7e017647a202a4b0eb9fc361" }, "sfz imported");

        kit.reset();
        scratch.deleteRecursively();
    }
}
