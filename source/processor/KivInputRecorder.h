#pragma once

// Records the main input into a sample.
class KivInputRecorder
{
};
