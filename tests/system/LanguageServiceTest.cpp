// The code page of each offered language (LanguageService).
#include <gtest/gtest.h>

#include "system/LanguageService.h"

TEST(SystemLanguage, CodePages)
{
    EXPECT_EQ("437", LanguageService::codePageOf("en_US"));
    EXPECT_EQ("936", LanguageService::codePageOf("zh_CN"));
    EXPECT_EQ("936", LanguageService::codePageOf("ja_JP"));
    EXPECT_EQ("437", LanguageService::codePageOf("de_DE"));
    EXPECT_EQ("437", LanguageService::codePageOf(""));
}
