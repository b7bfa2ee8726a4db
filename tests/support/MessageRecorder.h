#pragma once

#include "Dialogs.h"

#include <QStringList>

// Answers the system's message boxes during a test and keeps their texts.
class MessageRecorder {
public:
    // From now on every box is answered with `answer` and its text recorded.
    void start(bool answer = true)
    {
        texts.clear();
        answerWith(answer);
    }
    void answerWith(bool answer)
    {
        Dialogs::answerWith([this, answer](const QString &text) {
            texts << text;
            return answer;
        });
    }
    // The boxes are shown again.
    void stop() { Dialogs::answerWith({}); }

    QStringList texts;
};
