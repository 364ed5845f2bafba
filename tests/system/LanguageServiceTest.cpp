// The code page of each offered language (LanguageService).
#include <gtest/gtest.h>

#include "system/SystemManager.h"

TEST(SystemLanguage, CodePages)
{
    EXPECT_EQ("437", SystemManager::codePageOf("en_US"));
    EXPECT_EQ("936", SystemManager::codePageOf("zh_CN"));
    EXPECT_EQ("936", SystemManager::codePageOf("ja_JP"));
    EXPECT_EQ("437", SystemManager::codePageOf("de_DE"));
    EXPECT_EQ("437", SystemManager::codePageOf(""));
}
