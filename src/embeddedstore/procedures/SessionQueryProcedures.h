#pragma once
// The single questions a session asks about objects, files, mail and jobs:
//   dbo.SKO_IIU      @OBB, @OID, @InUse OUTPUT: how many current links of other objects reach
//                    the object
//   dbo.LKMV_CDO     @BB, @ID, @RESULT OUTPUT: 1 when the object may be deleted, 142 while
//                    other objects link to it
//   dbo.LKMV_FES     @BB, @ID, @FES OUTPUT: the file's check-out state (choice 244), 255 without
//   dbo.LKMV_FEU     @BB, @ID, @EU_BB, @EU_ID OUTPUT: who holds the file checked out (FCO), NULL
//                    when nobody does
//   dbo.LKMV_F_CUF   @BB, @ID, @UBB, @UID, @HOBB, @HOID, @RESULT OUTPUT: 1 when the associate
//                    may force the check-out back (an administrator of the organization), 1000
//                    otherwise
//   dbo.LKMV_F_UCF   the same and @DAT, @TIM: forces it back (state 0 as of DAT/TIM, holder
//                    forgotten); 1 or 1000
//   dbo.LKMV_GHOMD   @HOBB, @HOID, @MD OUTPUT: the organization's mail domain (text 606)
//   dbo.LKMV_GHOMSP  @HOBB, @HOID, @MSP OUTPUT: the mail server protocol, 0 (the store keeps
//                    no mail server of its own)
//   dbo.LKMV_GMAKCR  @DOMNAM, @UBB, @UID, @ABB, @AID: BB, ID of the mail addresses the user may
//                    create objects from; none (the store keeps no mail addresses yet)
//   dbo.LKMV_GMCLO   @OKEYS ("bb;id;bb;id..."), @OTPBB, @OTPID: BB, ID of the objects those
//                    objects link to through the property
//   dbo.LKMV_GOBLO1  @OBB, @OID: BB, ID, OTPBB, OTPID of the objects linking to it, and how
//   dbo.LKMV_GTJR    @TRIGGERKEYS (24-character keys joined by ";"): TRIGGERKEY, RESULT of the
//                    jobs those triggers started (TJR)
//   dbo.LKMV_GTJAED  @TRIGGERKEYS: TRIGGERKEY, BB, ID of the action executions they started
//   dbo.LKMV_GOKT    @BB, @ID, @TAG: BB, ID of the organization's objects of that tag (OKT)
//   dbo.LKMV_GICS    @ICOKEYS, @ICOSIZOTPKEYS ("bb;id;..."): BB, ID, OTPBB, OTPID, FNAM, SIZE of
//                    the current picture file of each object and icon-size property
//   dbo.LKMV_GVFPSK  @VFBB, @VFID, @UBB, @UID (dbo.LKMV_GVPSK: @VBB, @VID, ...): BB, ID of the
//                    object holding the associate's personal settings of the view filter
//                    (view), from APS
//   dbo.LKMV_GSV     @ABB, @AID, @UBB, @UID, @HOBB, @HOID, @LANG, @FBLANG, @OTBB, @OTID: BB, ID,
//                    NAME of the app's servant views of the type; none (apps come later)
namespace kves {

class ProcedureRegistry;

void addSessionQueryProcedures(ProcedureRegistry& registry);

}  // namespace kves
