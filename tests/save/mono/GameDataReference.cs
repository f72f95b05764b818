// Reference writer and reader for the save record, run under mono's BinaryFormatter by the tests.
// Build: mcs -out:Brikora.exe GameDataReference.cs (the assembly name is the library name).
//   write CASE OUT   serialise one of the known records (default, varied, long) to OUT
//   echo IN OUT      deserialise IN as a GameData and serialise it again to OUT
using System;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

#if LEGACY
namespace Legacy {
// An older shape of the record: other order, one member more, one member fewer.
[Serializable]
public class GameData {
    public int Coins;
    public long Played_Seconds;
    public string Note;
    public int[] Tools;
    public int Total_Levels;
    public string LastRewardTime;
    public float Sound;
    public bool RemoveAds;
    public int[] LevelsArray;
}
}
#else
[Serializable]
public class GameData {
    public int Total_Levels;
    public int Total_Guns;
    public int Jungle_Current_Levels;
    public int Online_Current_Level;
    public int Snow_Played_Levels;
    public int Current_Gun;
    public int Coins;
    public int Gems;
    public float Sound;
    public float Music;
    public int Controller;
    public int Graphics;
    public int Current_Mode;
    public int Current_Env;
    public int Current_Player;
    public bool IsAllGunsPurchased;
    public bool IsAllLevelsPurchased;
    public bool IsEveryThingPurchased;
    public bool RemoveAds;
    public int[] Players;
    public int[] rv;
    public int[] Tools;
    public bool isTutRun;
    public string LastRewardTime;
    public int CurrentRewardDay;
    public int[] LevelsArray;
    public int[] ModeArray;
}

[Serializable]
public class Settings {
    public int Volume;
}
#endif

public static class Program {
#if LEGACY
    static object Make(string which) {
        var g = new Legacy.GameData();
        g.Coins = 4321;
        g.Played_Seconds = 9000000000L;
        g.Note = "old";
        g.Tools = new int[] { 1, 1, 0 };
        g.Total_Levels = 3;
        g.LastRewardTime = "2024-05-01";
        g.Sound = 0.5f;
        g.RemoveAds = true;
        g.LevelsArray = new int[] { 1, 1, 1 };
        return g;
    }
#else
    static GameData Defaults() {
        var g = new GameData();
        g.Total_Levels = 1; g.Total_Guns = 7; g.Snow_Played_Levels = 1; g.Gems = 10;
        g.Sound = 1f; g.Music = 1f; g.Controller = 1; g.Graphics = 1; g.Current_Mode = 1; g.Current_Env = 1;
        g.Players = new int[2]; g.rv = new int[4]; g.Tools = new int[5];
        g.LastRewardTime = "";
        g.LevelsArray = new int[20]; g.LevelsArray[0] = 1; g.LevelsArray[1] = 1;
        g.ModeArray = new int[] { 1, 0, 0, 0 };
        return g;
    }

    static object Make(string which) {
        var g = Defaults();
        if (which == "default") return g;
        if (which == "varied") {
            g.Total_Levels = 12; g.Total_Guns = 9; g.Jungle_Current_Levels = 3; g.Online_Current_Level = -4;
            g.Snow_Played_Levels = 2; g.Current_Gun = 3; g.Coins = 123456; g.Gems = -5;
            g.Sound = 0.25f; g.Music = 0.7f; g.Controller = 0; g.Graphics = 2; g.Current_Mode = 2;
            g.Current_Env = 3; g.Current_Player = 6;
            g.IsAllGunsPurchased = true; g.RemoveAds = true; g.isTutRun = true;
            g.Players = null;
            g.rv = new int[0];
            g.Tools = new int[] { 1, 0, 1, 0, 1, 1 };
            g.LastRewardTime = null;
            g.CurrentRewardDay = 5;
            g.ModeArray = new int[] { int.MinValue, int.MaxValue };
            return g;
        }
        if (which == "long") {
            var sb = new StringBuilder();
            for (int i = 0; i < 20; i++) sb.Append("Zoë→日本 ");
            g.LastRewardTime = sb.ToString();
            g.LevelsArray = null;
            g.Coins = 77;
            return g;
        }
        if (which == "settings") { var s = new Settings(); s.Volume = 3; return s; }
        throw new ArgumentException("unknown case " + which);
    }
#endif

    public static int Main(string[] args) {
        var f = new BinaryFormatter();
        if (args.Length == 3 && args[0] == "write") {
            using (var s = File.Create(args[2])) f.Serialize(s, Make(args[1]));
            return 0;
        }
#if !LEGACY
        if (args.Length == 3 && args[0] == "echo") {
            object o;
            using (var s = File.OpenRead(args[1])) o = f.Deserialize(s);
            if (!(o is GameData)) { Console.Error.WriteLine("not a GameData"); return 3; }
            using (var s = File.Create(args[2])) f.Serialize(s, o);
            return 0;
        }
#endif
        Console.Error.WriteLine("usage: write CASE OUT | echo IN OUT");
        return 2;
    }
}
